// What the key-field and index-class tests share: the shell rung of the fixture ladder (the
// administrator's session object, logged on in the installation's language, as the
// application's), and the key fields as the list and the session library give them.
#pragma once

#include "support/shell_fixture.h"

#include "access/SASession.h"
#include "indexclasses/SAKeyField.h"

#include <cstring>
#include <memory>

namespace vlt_test {

class KeyFieldFixture : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(Session()->GetLanguage(), "ENU");
        qv3test::ClearCallLog();
    }

    // The listed key field of that name (a copy the test owns), or NULL.
    static std::unique_ptr<CSAKeyField> Listed(const char *pszName)
    {
        CSAKeyFieldContainer keyFields;
        keyFields.Refresh();
        auto *pFound = static_cast<CSAKeyField *>(keyFields.FindByName(pszName));
        if (pFound == NULL)
            return nullptr;
        auto pKeyField = std::make_unique<CSAKeyField>(0, pszName);
        pKeyField->CopyFrom(pFound);
        return pKeyField;
    }

    // The key field's record as the session library reads it.
    static QV3_KEYFIELD Stored(unsigned short nNumber)
    {
        QV3_KEYFIELD record{};
        CSASession session;
        QV3_RESULT *pReply = session.QueryKeyField(nNumber);
        EXPECT_NE(pReply, nullptr);
        if (pReply != NULL && pReply->data != 0)
            std::memcpy(&record, reinterpret_cast<const void *>(pReply->data), sizeof record);
        session.FreeResult(pReply);
        return record;
    }
};

} // namespace vlt_test
