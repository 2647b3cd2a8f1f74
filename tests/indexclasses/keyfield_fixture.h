// What the key-field tests share: a shell whose session is the test's logon in the
// installation's language, and the key fields as the list and the session library give them.
#pragma once

#include "support/session_fixture.h"

#include "access/SASession.h"
#include "access/SAShellLink.h"
#include "indexclasses/SAKeyField.h"

#include <cstring>
#include <memory>

namespace vlt_test {

// The shell as the key-field code sees it: the application's session is the test's logon.
class KeyFieldShell : public CSAShellLink {
public:
    void SetStatusText(const CString &) override {}
    void RebuildServerTree() override {}
    CSAObjServer *GetContextServer() override { return nullptr; }
    CSAObjServerContainer *GetObjServers() override { return nullptr; }
    CSASession *GetSession() override { return &m_session; }
    CSASession m_session;
};

class KeyFieldFixture : public RecordedTest {
protected:
    void SetUp() override
    {
        RecordedTest::SetUp();
        m_shell.m_session.m_hSession = m_session.m_hSession;
        m_shell.m_session.m_strLanguage = "ENU";
        m_pOldShell = SASetShellLink(&m_shell);
        qv3test::ClearCallLog();
    }
    void TearDown() override
    {
        SASetShellLink(m_pOldShell);
        m_shell.m_session.m_hSession = 0;
        RecordedTest::TearDown();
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

    KeyFieldShell m_shell;
    CSAShellLink *m_pOldShell = nullptr;
};

} // namespace vlt_test
