// The session that tests below the application log on with: the application's session as the access
// layer sees it, logged on to the embedded library server as its administrator.
#pragma once

#include <gtest/gtest.h>

#include "access/SASessionLink.h"
#include "afxseams.h"
#include "qv3api.h"
#include "qv3testing.h"

namespace test_support {

class LoggedOnSession : public CSASessionLink {
public:
    LoggedOnSession()
    {
        QV3_RESULT block{};
        char server[9] = {}, user[9] = {}, password[9] = {};
        AfxCopyField(server, sizeof(server), qv3test::kLibServer);
        AfxCopyField(user, sizeof(user), qv3test::kAdminUser);
        AfxCopyField(password, sizeof(password), qv3test::kAdminPassword);
        int rc = Qv3Ses_Logon(server, "", user, password, NULL, 0, 0, 1, 0, &block);
        EXPECT_EQ(rc, 0);
        m_hSession = QV3HANDLE(block.data);
        if (block.count != 0) {
            QV3_RESULT scratch{};
            Qv3Buf_FreeReply(m_hSession, reinterpret_cast<void *>(block.count), &scratch);
        }
        m_pPrevious = SASetSessionLink(this);
    }
    ~LoggedOnSession() override
    {
        SASetSessionLink(m_pPrevious);
        QV3_RESULT block{};
        Qv3Ses_Logoff(m_hSession, 0, &block);
    }
    QV3HANDLE GetHandle() override { return m_hSession; }
    CString GetUserId() override { return qv3test::kAdminUser; }
    CString GetPassword() override { return qv3test::kAdminPassword; }
    QV3_RESULT *ConfirmLogon(CString &, CString &) override { return NULL; }

private:
    QV3HANDLE m_hSession = 0;
    CSASessionLink *m_pPrevious = NULL;
};

} // namespace test_support
