// The fixture ladder, second and third rungs (see store_fixture.h): a session logged on to
// the embedded library server as the access layer sees it, then the resource and message
// fixture with the recorders.
#pragma once

#include "access/SASessionLink.h"
#include "afxseams.h"
#include "support/store_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vlt_test {

// A session of the real session library, as the access layer sees the application's.
class TestSession : public CSASessionLink {
public:
    TestSession() = default;
    ~TestSession() override { Logoff(); }
    TestSession(const TestSession &) = delete;
    TestSession &operator=(const TestSession &) = delete;

    // Logs on to the library server; 0 or the logon's return code (3355 and 3356 count as
    // logged on). The logon information is given back at once.
    int Logon(const char *userId = qv3test::kAdminUser, const char *password = qv3test::kAdminPassword);
    // Logs off when logged on.
    void Logoff();

    QV3HANDLE GetHandle() override { return m_hSession; }
    CString GetUserId() override { return m_strUserId; }
    CString GetPassword() override { return m_strPassword; }
    // Upper-cases and trims both, then confirms the logon; the block or NULL.
    QV3_RESULT *ConfirmLogon(CString &userId, CString &password) override;

    QV3HANDLE m_hSession = 0;
    CString m_strUserId;
    CString m_strPassword;
};

// The one call made to `function` since the call log was cleared: with `handle` first, then
// the arguments `args` in order ("*" takes any value).
void ExpectOneCall(const char *function, QV3HANDLE handle, const std::vector<std::string> &args);

// Second rung: the store and a session logged on as the administrator, registered as the
// application's session for the access layer. The call log starts empty after the logon.
class LoggedOnTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The logon and logoff of the rung; the shell's rung logs the application's own session
    // on instead.
    virtual void LogOn();
    virtual void LogOff();
    // From here on the access layer sees no session (the application has none).
    void WithoutSession();
    // Defines an object server in the library server's catalogue through the access layer.
    void DefineServer(const char *name);
    // The demonstration's server list plus servers of every sort of entry, each defined in
    // the catalogue: a BAZ server, an object server named like a library-server entry, one of
    // an unknown platform, and one not listed at all.
    void WriteMixedServerList();

    TestSession m_session;
};

// One message box as the user saw it, taken apart from the fixture's "MSG N [%1] [%2]".
struct ShownMessage {
    std::string text;
    unsigned style = 0;
    int number = -1;      // -1 when the text is not a fixture message
    unsigned noted = 0;   // the number the message class noted for the box
    std::string arg1, arg2;
};

// Third rung: the resource and message fixture and the recorders. A test that leaves a
// modal script unused fails.
class RecordedTest : public LoggedOnTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the packed resource library (templates, menus, toolbar, icons) behind the
    // fixture, which keeps answering strings and messages.
    void UsePackedResources();

    // Message numbers of the boxes shown since the last call.
    std::vector<int> TakeMessageNumbers();
    // The boxes shown since the last call, taken apart.
    std::vector<ShownMessage> TakeMessages();
    // The answer of the next message box.
    void AnswerNext(int button) { m_recorder->ScriptMessageBox(button); }
    // The message of a refused delete that names what still refers to the object: 8560 with
    // the object and its referrer in the words of their kinds, which the fixture gives as
    // InUsePhrase(type, name).
    static std::string InUsePhrase(int type, const std::string &name);
    // Expects one message box since the last take: 8560 for the object named by its referrer.
    void ExpectInUseMessage(int objectType, const std::string &object, int referrerType, const std::string &referrer);

    std::unique_ptr<CResourceFixture> m_resources;
    std::unique_ptr<CAfxRecorder> m_recorder;
    HINSTANCE m_hPackedResources = nullptr;
    size_t m_nTakenBoxes = 0;
};

} // namespace vlt_test
