// Shared fixture of the access-layer tests: a fresh store of the real servers, the message
// fixture (message N reads "MSG N [%1] [%2]"), the message-box recorder, and the
// application's session logged on as the administrator through the real session library.
#pragma once

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "access/SASessionLink.h"
#include "afxseams.h"
#include "qv3api.h"
#include "qv3testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace access_test {

// The application's session as the access layer sees it, over the real session library.
class LoggedOnSession : public CSASessionLink {
public:
    // Logs on; 0 or the logon's return code.
    int Logon(const char *userId, const char *password);
    void Logoff();

    QV3HANDLE GetHandle() override { return m_hSession; }
    CString GetUserId() override { return m_strUserId; }
    CString GetPassword() override { return m_strPassword; }
    QV3_RESULT *ConfirmLogon(CString &userId, CString &password) override;

    QV3HANDLE m_hSession = 0;
    CString m_strUserId;
    CString m_strPassword;
};

// One message box as the user saw it, taken apart from the fixture's "MSG N [%1] [%2]".
struct ShownMessage {
    std::string text;
    unsigned style = 0;
    int number = -1;  // -1 when the text is not a fixture message
    unsigned noted = 0;  // the number the message class noted for the box
    std::string arg1, arg2;
};

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers no session (the application has none), or the logged-on one.
    void WithoutSession();

    // Every message box shown since the test began (or since the last TakeMessages).
    std::vector<ShownMessage> TakeMessages();
    // The answer the next message box gives.
    void AnswerNext(int button);

    std::unique_ptr<qv3test::TemporaryStore> m_store;
    std::unique_ptr<CResourceFixture> m_resources;
    std::unique_ptr<CAfxRecorder> m_boxes;
    LoggedOnSession m_session;
    size_t m_nTaken = 0;
};

} // namespace access_test
