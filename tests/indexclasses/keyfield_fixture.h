// What the key-field and index-class tests share: the shell rung of the fixture ladder (the
// administrator's session object, logged on in the installation's language, as the
// application's), and the key fields as the list and the session library give them.
#pragma once

#include "support/shell_fixture.h"

#include "access/SASession.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAKeyField.h"
#include "qv3api.h"

#include <cstring>
#include <memory>
#include <vector>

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

    // The listed class of that name and number as the Copy command hands it to the sheet.
    static std::unique_ptr<CSAIndexClass> CopyOf(const char *pszName, short nClass)
    {
        CSAIndexClass source(0, pszName);
        source.m_nClassNumber = nClass;
        auto pCopy = std::make_unique<CSAIndexClass>();
        pCopy->CopyFrom(&source);
        pCopy->SetCopy(1);
        return pCopy;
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

    // A key field of type 1 made through the administration library; its number.
    short MakeKeyField(const char *pszName)
    {
        QV3_KEYFIELD k{};
        k.cb = sizeof k;
        k.dataType = 1;
        k.lowerLimit = 1;
        k.upperLimit = 20;
        std::strcpy(k.name, pszName);
        std::strcpy(k.language, "ENU");
        QV3_RESULT b{};
        b.cb = sizeof b;
        EXPECT_EQ(Qv3Adm_CreateKeyField(Session()->GetHandle(), &k, 0, &b), 0) << pszName;
        return static_cast<short>(b.data);
    }
    // An access list without entries made through the administration library.
    void MakeAccessList(const char *pszName)
    {
        QV3_RESULT b{};
        b.cb = sizeof b;
        EXPECT_EQ(Qv3Adm_ApplyAccessList(Session()->GetHandle(), pszName, "", 1, nullptr, 0, 0, &b), 0) << pszName;
    }
    // An index class of these key fields (with these flags, 0 where none is given) made
    // through the administration library; its number.
    short MakeIndexClass(const char *pszName, const std::vector<short> &keyFields, const std::vector<int> &flags = {})
    {
        std::vector<QV3_INDEXCLASSFIELD> fields(keyFields.size());
        for (size_t i = 0; i < keyFields.size(); ++i) {
            fields[i].cb = sizeof fields[i];
            fields[i].flag = i < flags.size() ? flags[i] : 0;
            fields[i].attr = 2;
            fields[i].keyFieldNo = keyFields[i];
        }
        QV3_INDEXCLASS ic{};
        ic.cb = sizeof ic;
        ic.fields = fields.data();
        ic.fieldCount = static_cast<int16_t>(fields.size());
        std::strcpy(ic.name, pszName);
        std::strcpy(ic.language, "ENU");
        std::strcpy(ic.accessList, "PUBLIC");
        QV3_RESULT b{};
        b.cb = sizeof b;
        EXPECT_EQ(Qv3Adm_CreateIndexClass(Session()->GetHandle(), &ic, 0, 0, 0, &b), 0) << pszName;
        return static_cast<short>(b.data);
    }
};

} // namespace vlt_test
