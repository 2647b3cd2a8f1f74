// Logon, logoff, confirmation and platform query of the session library.
#include "clientlibs_fixture.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

TEST_F(ClientLibs, LogonWithTheRightPasswordGivesHandleLanguageAndPrivileges)
{
    std::string privs, language;
    // The user and password are given in lowercase and still succeed, so logon does not depend on
    // their case. The administrator's privileges come back as a string of 400 '1' characters.
    ASSERT_EQ(Logon("vltadmin", "password", nullptr, qv3test::kLibServer, &privs, &language), 0);
    EXPECT_NE(session, 0);
    EXPECT_EQ(language, "ENU");
    EXPECT_EQ(privs, std::string(400, '1'));
    std::string why;
    EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
}

// A wrong password, an unknown user and an empty user all get the same 3016/3010 pair, so the
// reply does not reveal which of the three was wrong. An unknown server gets 6056 with reason 7018
// instead. No reply records are counted in any of these cases.
TEST_F(ClientLibs, LogonFailuresAnswerTheirCodes)
{
    struct Case {
        const char *user, *password, *server;
        int32_t rc, reason;
    } cases[] = {
        {"VLTADMIN", "WRONG", qv3test::kLibServer, 3016, 3010},
        {"NOBODY", "PASSWORD", qv3test::kLibServer, 3016, 3010},
        {"", "PASSWORD", qv3test::kLibServer, 3016, 3010},
        {"VLTADMIN", "PASSWORD", "NOSUCH", 6056, 7018},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password + "@" + c.server);
        EXPECT_EQ(Logon(c.user, c.password, nullptr, c.server), +c.rc);
        EXPECT_EQ(+lastBlock.rc, +c.rc);
        EXPECT_EQ(+lastBlock.reason, +c.reason);
        EXPECT_EQ(+lastBlock.count, 0);
    }
}

TEST_F(ClientLibs, PasswordChangeReplacesTheOldPasswordAndNothingIsStoredInClear)
{
    ASSERT_EQ(Logon("VLTADMIN", "PASSWORD", "NEWPASS1"), 0);
    // The session is logged off and reset to 0, so the next Logon starts a new session.
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD"), 3016);
    EXPECT_EQ(+lastBlock.reason, 3010);
    // The new password was set in uppercase and is accepted in lowercase.
    EXPECT_EQ(Logon("VLTADMIN", "newpass1"), 0);

    // Neither password appears anywhere in the database files.
    store->reopen();
    // The handle from before the reopen is not used again.
    session = 0;
    // Both the main file and its write-ahead log are scanned, because committed pages may still
    // sit in the log.
    for (const char *suffix : {"", "-wal"}) {
        std::ifstream f(store->catalogueFile() + suffix, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("NEWPASS1"), std::string::npos);
        EXPECT_EQ(bytes.find("PASSWORD"), std::string::npos);
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(store->catalogueFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT hash FROM passwords WHERE user='VLTADMIN'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // `rfind` with position 0 is a prefix test: the stored hash must begin with "$argon2".
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).rfind("$argon2", 0), 0u);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(ClientLibs, UnacceptableNewPasswordIsRefused)
{
    // The refused new password differs from the current one only in case, and a blank password is
    // refused as well; both get reason 3011.
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD", "password"), 3016);
    EXPECT_EQ(+lastBlock.reason, 3011);
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD", "  "), 3016);
    EXPECT_EQ(+lastBlock.reason, 3011);
    // The old password still works, so neither refused change replaced it.
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD"), 0);
}

TEST_F(ClientLibs, LogoffEndsTheHandle)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    ASSERT_EQ(Qv3Ses_QueryPlatform(session, 0, &b), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(b.data), "VLTLSDOV");
    Release(b);
    EXPECT_EQ(Qv3Ses_Logoff(session, 0, &scratch), 0);
    Block b2;
    EXPECT_EQ(Qv3Ses_QueryPlatform(session, 0, &b2), 6051);
    EXPECT_EQ(+b2.rc, 6051);
    EXPECT_EQ(Qv3Ses_Logoff(session, 0, &scratch), 6051);
    // Handle 0 is refused in the same way as the ended handle.
    EXPECT_EQ(Qv3Ses_QueryPlatform(0, 0, &b2), 6051);
    session = 0;
}

namespace {

// Sets a variable for one scope, overwriting any existing value. On destruction it removes the
// variable rather than restoring an earlier value.
struct EnvGuard {
    std::string name;
    EnvGuard(const char *n, const char *v) : name(n) { setenv(n, v, 1); }
    ~EnvGuard() { unsetenv(name.c_str()); }
};

} // namespace

TEST_F(ClientLibs, PasswordAgeGives3355WithinTheWarningPeriodAnd3012WhenExpired)
{
    EnvGuard maxDays("VLT_PASSWORD_MAX_DAYS", "30"), warn("VLT_PASSWORD_WARN_DAYS", "7");
    // With at most 30 days and a 7-day warning, a password that is 25 days old has 5 days left.
    // That falls inside the warning period, so the logon succeeds with 3355 and must then be
    // logged off.
    ExecOutside(store->catalogueFile(), "UPDATE passwords SET changed = strftime('%s','now') - 25*86400 WHERE user='VLTADMIN'");
    ASSERT_EQ(LogonAdmin(), 3355);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;

    // At 31 days the password is past the 30-day limit, so logon is refused with 3016 and reason
    // 3012.
    ExecOutside(store->catalogueFile(), "UPDATE passwords SET changed = strftime('%s','now') - 31*86400 WHERE user='VLTADMIN'");
    EXPECT_EQ(LogonAdmin(), 3016);
    EXPECT_EQ(+lastBlock.reason, 3012);
    // Logging on with a new password renews it.
    EXPECT_EQ(Logon("VLTADMIN", "PASSWORD", "RENEWED"), 0);
}

TEST_F(ClientLibs, SessionsOfOtherProgramsAskForConfirmation)
{
    // A running program (this test's parent) holds a session of VLTADMIN.
    ExecOutside(store->catalogueFile(), "INSERT INTO sessions(user, pid, started) VALUES('VLTADMIN', " +
                                    std::to_string(getppid()) + ", 0)");
    ASSERT_EQ(LogonAdmin(), 7213);
    // On 7213 the block's data holds a pending handle, and that handle cannot be used for calls
    // until it is confirmed.
    QV3HANDLE pending = lastBlock.data;
    EXPECT_NE(pending, 0);
    Block q;
    EXPECT_EQ(Qv3Ses_QueryPlatform(pending, 0, &q), 6051);  // not logged on yet

    Block wrong;
    EXPECT_EQ(Qv3Ses_ConfirmLogon(pending, "VLTADMIN", "WRONG", 0, &wrong), 3016);
    Block ok;
    ASSERT_EQ(Qv3Ses_ConfirmLogon(pending, "VLTADMIN", "PASSWORD", 0, &ok), 0);
    // A successful confirmation ends the other program's session, so a plain logon succeeds
    // afterwards.
    EXPECT_EQ(LogonAdmin(), 0);
}

TEST_F(ClientLibs, SessionOfAnEndedProgramGives7214)
{
    // The child exits at once and `waitpid` reaps it, so the recorded pid belongs to no running
    // program. That is why logon answers 7214 rather than 7213.
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    ExecOutside(store->catalogueFile(), "INSERT INTO sessions(user, pid, started) VALUES('VLTADMIN', " +
                                    std::to_string(child) + ", 0)");
    ASSERT_EQ(LogonAdmin(), 7214);
    Block ok;
    // The user is given in lowercase with a trailing space, and confirmation still accepts it.
    ASSERT_EQ(Qv3Ses_ConfirmLogon(+lastBlock.data, "vltadmin ", "password", 0, &ok), 0);
    EXPECT_EQ(LogonAdmin(), 0);
}

TEST_F(ClientLibs, DemonstrationDataSurvivesARestart)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block b;
    ASSERT_EQ(Qv3Adm_CreateUserGroup(session, "KEEPME", 0, &b), 0);
    Qv3Ses_Logoff(session, 0, &scratch);
    session = 0;
    // The user group must be read back from the reopened files, which shows it was committed
    // rather than held only in memory.
    store->reopen();
    ASSERT_EQ(LogonAdmin(), 0);
    Block q;
    ASSERT_EQ(Qv3Adm_QueryUserGroups(session, "KEEPME", 0, &q), 0);
    EXPECT_EQ(+q.count, 1);
    Release(q);
}
