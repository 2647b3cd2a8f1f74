// Shared fixture of the application tests: the recorded rung of the fixture ladder without its
// logon (the store, the message and resource fixture, where message N reads "MSG N [%1] [%2]",
// with the packed resources behind it, the recorder of message boxes, help calls and started
// programs) and the application's session object.
#pragma once

#include "access/SASession.h"
#include "afxseams.h"
#include "qv3api.h"
#include "qv3testing.h"
#include "support/session_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app_test {

// One message box as the user saw it.
struct Shown {
    std::string text;
    unsigned style = 0;
    unsigned number = 0;  // the message number the message class noted, 0 when none
};

// A session row of the library server as another program would leave it: pid 1 is a
// running program (the user is logged on elsewhere), a reaped child's pid one that ended.
void AddForeignSession(const qv3test::TemporaryStore &store, const char *user, bool running);

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string m_name;
    bool m_hadValue = false;
    std::string m_oldValue;
};

// The recorded rung of the fixture ladder without its logon: the application tests log the
// application's own session on (LogonGlobal) or let start-up do it.
class AppTest : public vlt_test::RecordedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void LogOn() override {}
    void LogOff() override {}

    // Makes theApp.m_pSession (when there is none) and logs it on; the logon's result.
    int LogonGlobal(const char *user = qv3test::kAdminUser, const char *password = qv3test::kAdminPassword);
    // Message boxes shown since the last call.
    std::vector<Shown> TakeShown();
    int CountCalls(const char *entryPoint) { return int(qv3test::CallsTo(entryPoint).size()); }
    void ExpectLedgerClean();
};

} // namespace app_test


namespace app_test {
// Creates a user through the administration library (logged on as the administrator for
// the call only); the call log is cleared afterwards.
void AddUser(const char *user, const char *password, const char *privSet);
} // namespace app_test
