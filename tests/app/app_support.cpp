/*
 * Helpers shared by the application tests. AppTest builds on RecordedTest: SetUp switches to the
 * packed resources after the base set-up, and TearDown logs off and deletes theApp's session
 * before the base tear-down, so no test inherits another's session. AddForeignSession writes a
 * session row straight into the store's catalogue database, while AddUser and LogonGlobal go
 * through the libraries. ScopedEnv puts an environment variable back when it goes out of scope.
 */
#include "app_support.h"
#include "support/session_fixture.h"

#include "afxres.h"
#include "app/SysAdminApp.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace app_test {

void AddForeignSession(const qv3test::TemporaryStore &store, const char *user, bool running)
{
    // Pid 1 stands for a running program; for an ended one a child is forked and reaped, so its
    // pid is one whose process has exited.
    long long pid = 1;
    if (!running) {
        const pid_t child = fork();
        // _exit leaves at once, without running the test process's exit handlers or flushing its
        // copied stdio buffers in the child.
        if (child == 0)
            _exit(0);
        ASSERT_GT(child, 0);
        waitpid(child, nullptr, 0);
        pid = child;
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(store.catalogueFile().c_str(), &db), SQLITE_OK);
    // Waits up to five seconds while the database is locked, instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    const std::string sql = "INSERT INTO sessions(user, pid, started, pending) VALUES('" + std::string(user)
                            + "', " + std::to_string(pid) + ", 0, 0)";
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : m_name(name)
{
    if (const char *old = std::getenv(name)) {
        m_hadValue = true;
        m_oldValue = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadValue)
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

void AppTest::SetUp()
{
    RecordedTest::SetUp();
    UsePackedResources();
}

void AppTest::TearDown()
{
    // Logs off only when there is a handle; the pointer is nulled so the next LogonGlobal creates
    // a fresh session.
    if (theApp.m_pSession) {
        if (theApp.m_pSession->m_hSession)
            theApp.m_pSession->Logoff();
        delete theApp.m_pSession;
        theApp.m_pSession = nullptr;
    }
    RecordedTest::TearDown();
}

int AppTest::LogonGlobal(const char *user, const char *password)
{
    if (!theApp.m_pSession)
        theApp.m_pSession = new CSASession;
    return theApp.m_pSession->Logon(user, password, "", qv3test::kLibServer, FALSE);
}

std::vector<Shown> AppTest::TakeShown()
{
    std::vector<Shown> shown;
    for (const vlt_test::ShownMessage &m : TakeMessages())
        shown.push_back({m.text, m.style, m.noted});
    return shown;
}

void AppTest::ExpectLedgerClean()
{
    std::string report;
    EXPECT_TRUE(qv3test::LedgerClean(&report)) << report;
}

} // namespace app_test

#include <cstdio>
#include <cstring>

namespace app_test {

void AddUser(const char *user, const char *password, const char *privSet)
{
    vlt_test::TestSession admin;
    ASSERT_EQ(admin.Logon(), 0);
    QV3_USER record;
    // Zeroing the record and copying at most size-1 characters keeps each field terminated; longer
    // texts are cut.
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    std::strncpy(record.id, user, sizeof record.id - 1);
    std::strncpy(record.password, password, sizeof record.password - 1);
    std::strncpy(record.privSet, privSet, sizeof record.privSet - 1);
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    EXPECT_EQ(Qv3Adm_CreateUser(admin.GetHandle(), &record, 0, &block), 0) << user;
    admin.Logoff();
    qv3test::ClearCallLog();
}

} // namespace app_test
