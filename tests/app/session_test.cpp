// CSASession against the real session library: logon answers, stored user data, the
// password change, confirm-logon, the platform query, handles of temporary sessions, and the
// session-library calls of the index classes.
#include "app_support.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "app/SysAdminApp.h"
#include "model/SAPrivSet.h"

#include <cstring>
#include <ostream>

using namespace app_test;

namespace {

class SessionTest : public AppTest {};

TEST_F(SessionTest, LogonKeepsTheUpperCaseUserAndPasswordAndSendsTheTextsAsGiven)
{
    // The texts go to the library exactly as given, but the session keeps them upper-cased; a
    // logon answered 0 also reads the language list and the platform once each.
    ASSERT_EQ(LogonGlobal("vltadmin", "password"), 0);
    CSASession &session = *theApp.m_pSession;
    EXPECT_EQ(session.GetUserId(), "VLTADMIN");
    EXPECT_EQ(session.GetPassword(), "PASSWORD");
    EXPECT_EQ(session.GetLanguage(), "ENU");
    EXPECT_NE(session.GetHandle(), 0);
    const std::string privs = session.GetPrivileges()->GetPrivString();
    EXPECT_FALSE(privs.empty());
    EXPECT_EQ(privs.find_first_not_of("01"), std::string::npos) << privs;
    ASSERT_NE(session.GetLastMessage(), nullptr);
    EXPECT_EQ(session.GetLastMessage()->GetReturnCode(), 0);

    const auto logons = qv3test::CallsTo("Qv3Ses_Logon");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].arg("libServer"), qv3test::kLibServer);
    // reserved1 is recorded empty and newPassword as NULL, since no password change was asked; of
    // the four options only option3 is 1.
    EXPECT_EQ(logons[0].arg("reserved1"), "");
    EXPECT_EQ(logons[0].arg("userId"), "vltadmin");
    EXPECT_EQ(logons[0].arg("password"), "password");
    EXPECT_EQ(logons[0].arg("newPassword"), "NULL");
    EXPECT_EQ(logons[0].arg("option1"), "0");
    EXPECT_EQ(logons[0].arg("option2"), "0");
    EXPECT_EQ(logons[0].arg("option3"), "1");
    EXPECT_EQ(logons[0].arg("option4"), "0");
    EXPECT_EQ(CountCalls("Qv3Adm_QueryLanguages"), 1);
    EXPECT_EQ(CountCalls("Qv3Ses_QueryPlatform"), 1);
    EXPECT_TRUE(TakeShown().empty()) << "the logon itself shows nothing";
    ExpectLedgerClean();
}

TEST_F(SessionTest, Logon3356TrimsTheUserAndPasswordItKeepsButSendsThemAsGiven)
{
    AddUser("BOB", "PW", "MAXPRIVS");  // a password set by the administrator: 3356
    // For 3356 the session keeps the user and password trimmed and upper-cased, BOB and PW, while
    // the library received ' bob ' and ' pw' untouched.
    ASSERT_EQ(LogonGlobal(" bob ", " pw"), 3356);
    CSASession &session = *theApp.m_pSession;
    EXPECT_EQ(session.GetUserId(), "BOB");
    EXPECT_EQ(session.GetPassword(), "PW");
    EXPECT_EQ(session.GetLanguage(), "ENU");
    EXPECT_NE(session.GetHandle(), 0);
    const auto logons = qv3test::CallsTo("Qv3Ses_Logon");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].arg("userId"), " bob ");
    EXPECT_EQ(logons[0].arg("password"), " pw");
    EXPECT_EQ(CountCalls("Qv3Adm_QueryLanguages"), 0) << "only a logon answered 0 reads the languages";
    EXPECT_EQ(session.GetLastMessage()->GetReturnCode(), 3356);
    EXPECT_TRUE(TakeShown().empty());
    ExpectLedgerClean();
}

// One injected logon answer: result and reason go into the failing call, data is the handle that
// call hands back, and expected is the code Logon must return.
struct LogonAnswer {
    int result, reason;
    intptr_t data;
    int expected;
};

// Lets googletest name a failing parameter by its code and reason instead of dumping its bytes.
void PrintTo(const LogonAnswer &a, std::ostream *os)
{
    *os << "code " << a.result << " reason " << a.reason;
}

class LogonAnswerTest : public AppTest, public ::testing::WithParamInterface<LogonAnswer> {};

TEST_P(LogonAnswerTest, FailedLogonGivesItsCodeKeepsTheMessageAndReplacesTheHandle)
{
    // Whatever the outcome, the session takes the handle the failed call returned, keeps no user
    // or password, and asks for neither languages nor platform.
    const LogonAnswer a = GetParam();
    qv3test::FailNext("Qv3Ses_Logon", {.result = a.result, .rc = a.result, .reason = a.reason, .data = a.data});
    EXPECT_EQ(LogonGlobal(), a.expected);
    CSASession &session = *theApp.m_pSession;
    EXPECT_EQ(session.m_hSession, a.data);
    ASSERT_NE(session.GetLastMessage(), nullptr);
    EXPECT_EQ(session.GetLastMessage()->GetReturnCode(), a.expected);
    EXPECT_EQ(session.GetUserId(), "");
    EXPECT_EQ(session.GetPassword(), "");
    EXPECT_EQ(CountCalls("Qv3Adm_QueryLanguages"), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_QueryPlatform"), 0);
    EXPECT_TRUE(TakeShown().empty());
    // Cleared because AppTest's tear-down logs off any non-zero handle, and 4711 names no session.
    session.m_hSession = 0;  // not a real handle
}

TEST_F(AppTest, AStoreFailureAtLogonIsShownAsSuchNotAsAWrongPassword)
{
    // 6288 reaches the message with its reason as the code; its own messages must still show.
    const struct {
        int reason, message;
    } cases[] = {{8635, 6734}, {8759, 6731}};
    for (const auto &c : cases) {
        // ShowLogonResult turns reason 8635 into message 6734 and 8759 into 6731.
        qv3test::FailNext("Qv3Ses_Logon", {.result = 6288, .rc = 6288, .reason = c.reason});
        EXPECT_EQ(LogonGlobal(), c.reason);
        CSAMessage *pMessage = theApp.m_pSession->GetLastMessage();
        ASSERT_NE(pMessage, nullptr);
        CString user = qv3test::kAdminUser, password = qv3test::kAdminPassword;
        pMessage->ShowLogonResult(user, password);
        const auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, unsigned(c.message)) << "reason " << c.reason;
        theApp.m_pSession->m_hSession = 0;
    }
}

TEST_F(AppTest, AFailedDataStoreSaysWhatIsWrongWithTheDataFolder)
{
    // The extended code of a store failure (reason 8635) names the data folder's problem; the
    // logon's message (6734) and any other call's (6288) say it in words.
    const struct {
        int ext;
        UINT problem;   // 0: no problem to name
    } cases[] = {{8, 33950}, {14, 33950}, {8 | (6 << 8), 33950}, {13, 33951}, {11, 33952}, {26, 33952}, {12, 33953}, {5, 0}};
    // Extended codes 8, 14 and 8|(6<<8), which is 1544, name the same problem 33950; 13, then 11
    // and 26, then 12 name 33951, 33952 and 33953; 5 names none, so only its message number is
    // checked.
    for (const auto &c : cases) {
        // An empty problem text would let the later find succeed on any message, hence the
        // assertion.
        const CString problem = c.problem ? LoadResString(c.problem) : CString();
        if (c.problem) {
            ASSERT_FALSE(problem.IsEmpty()) << c.problem;
        }
        qv3test::FailNext("Qv3Ses_Logon", {.result = 6288, .rc = 6288, .reason = 8635, .extRc = c.ext});
        EXPECT_EQ(LogonGlobal(), 8635);
        CSAMessage *pMessage = theApp.m_pSession->GetLastMessage();
        ASSERT_NE(pMessage, nullptr);
        CString user = qv3test::kAdminUser, password = qv3test::kAdminPassword;
        pMessage->ShowLogonResult(user, password);
        auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, 6734u);
        if (c.problem) {
            EXPECT_NE(shown[0].text.find(problem.GetString()), std::string::npos) << c.ext << ": " << shown[0].text;
        }
        theApp.m_pSession->m_hSession = 0;

        // The same failure from an ordinary call, listing servers, shows 6288 instead of 6734 but
        // must carry the same problem text.
        qv3test::FailNext("Qv3Adm_ListServers", {.result = 6288, .rc = 6288, .reason = 8635, .extRc = c.ext});
        CSAApiContext context;
        EXPECT_EQ(context.ListServers(), nullptr);
        shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, 6288u);
        if (c.problem) {
            EXPECT_NE(shown[0].text.find(problem.GetString()), std::string::npos) << c.ext << ": " << shown[0].text;
        }
    }
}

// 6056, 3016 and 6288 with a reason return the reason, so 6056 with 3010 gives 3010; with reason 0
// they return their own code; 7213 and 6052 keep their code whatever the reason, and 7213's data
// 4711 becomes the handle. Each code and reason pair differs, so generated names such as
// Code6056Reason3010 are unique, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Answers, LogonAnswerTest,
                         ::testing::Values(LogonAnswer{6056, 3010, 0, 3010},   // the reason replaces the code
                                           LogonAnswer{3016, 3010, 0, 3010},
                                           LogonAnswer{6288, 8635, 0, 8635},
                                           LogonAnswer{3016, 0, 0, 3016},      // no reason: the code stands
                                           LogonAnswer{6056, 0, 0, 6056},
                                           LogonAnswer{6288, 0, 0, 6288},
                                           LogonAnswer{7213, 0, 4711, 7213},   // other codes unchanged
                                           LogonAnswer{6052, 7018, 0, 6052}),
                         [](const ::testing::TestParamInfo<LogonAnswer> &info) {
                             return "Code" + std::to_string(info.param.result) + "Reason"
                                    + std::to_string(info.param.reason);
                         });

TEST_F(SessionTest, AWrongPasswordFromTheServerGivesTheReason3010)
{
    // No failure is injected: the library itself refuses the password with reason 3010, and the
    // session stores no user.
    EXPECT_EQ(LogonGlobal("VLTADMIN", "WRONG"), 3010);
    EXPECT_EQ(theApp.m_pSession->GetLastMessage()->GetReturnCode(), 3010);
    EXPECT_EQ(theApp.m_pSession->GetUserId(), "");
}

TEST_F(SessionTest, Logon3355StoresTheUserLikeSuccessButReadsNoLanguageList)
{
    // With the variable at 5 the logon answers 3355; the user, password, language and privileges
    // are stored as for 0 and the platform is queried, but no language list is read.
    ScopedEnv maxDays("VLT_PASSWORD_MAX_DAYS", "5");
    ASSERT_EQ(LogonGlobal("vltadmin", "password"), 3355);
    CSASession &session = *theApp.m_pSession;
    EXPECT_EQ(session.GetUserId(), "VLTADMIN");
    EXPECT_EQ(session.GetPassword(), "PASSWORD");
    EXPECT_EQ(session.GetLanguage(), "ENU");
    EXPECT_FALSE(std::string(session.GetPrivileges()->GetPrivString()).empty());
    EXPECT_NE(session.GetHandle(), 0);
    EXPECT_EQ(CountCalls("Qv3Adm_QueryLanguages"), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_QueryPlatform"), 1);
    ExpectLedgerClean();
}

TEST_F(SessionTest, PasswordChangeSendsTheNewPasswordAndKeepsItAsThePassword)
{
    theApp.m_pSession = new CSASession;
    // TRUE asks for the password change: ' secret2' is sent untouched as newPassword and kept
    // trimmed and upper-cased as SECRET2.
    ASSERT_EQ(theApp.m_pSession->Logon("VLTADMIN", "PASSWORD", " secret2", qv3test::kLibServer, TRUE), 0);
    EXPECT_EQ(theApp.m_pSession->GetPassword(), "SECRET2");
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_Logon").at(0).arg("newPassword"), " secret2");
    theApp.m_pSession->Logoff();

    CSASession again;
    // The old password now fails with 3010 and secret2 logs on, so the change reached the server.
    EXPECT_EQ(again.Logon("VLTADMIN", "PASSWORD", "", qv3test::kLibServer, FALSE), 3010) << "the old one is gone";
    again.m_hSession = 0;
    EXPECT_EQ(again.Logon("VLTADMIN", "secret2", "", qv3test::kLibServer, FALSE), 0);
    again.Logoff();
}

TEST_F(SessionTest, ANewPasswordIsNotSentWithoutThePasswordChange)
{
    ASSERT_EQ(LogonGlobal(), 0);
    theApp.m_pSession->Logoff();
    // With FALSE the new password is sent as NULL and ignored, and the session keeps PASSWORD;
    // index 1 is the second recorded Qv3Ses_Logon, after LogonGlobal's.
    ASSERT_EQ(theApp.m_pSession->Logon("VLTADMIN", "PASSWORD", "OTHER", qv3test::kLibServer, FALSE), 0);
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_Logon").at(1).arg("newPassword"), "NULL");
    EXPECT_EQ(theApp.m_pSession->GetPassword(), "PASSWORD");
}

TEST_F(SessionTest, TextsLongerThanALogonBufferAreRefusedWithoutACall)
{
    struct Case {
        const char *server, *user, *password, *newPassword;
        BOOL change;
    };
    // Each case has exactly one nine-character text, one past the eight that fit; each is refused
    // with 6737 before any library call.
    const Case cases[] = {
        {"VLTLIB01X", "VLTADMIN", "PASSWORD", "", FALSE},
        {"VLTLIB01", "VLTADMIN1", "PASSWORD", "", FALSE},
        {"VLTLIB01", "VLTADMIN", "PASSWORD9", "", FALSE},
        {"VLTLIB01", "VLTADMIN", "PASSWORD", "NEWPASSW9", TRUE},
    };
    CSASession session;
    for (const Case &c : cases) {
        // Set to 99 each round so any call that replaced the handle would show.
        session.m_hSession = 99;
        EXPECT_EQ(session.Logon(c.user, c.password, c.newPassword, c.server, c.change), 6737) << c.server;
        EXPECT_EQ(session.m_hSession, 99) << "no call, no new handle";
        EXPECT_EQ(session.GetLastMessage()->GetReturnCode(), 6737);
    }
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 0);
    // Eight characters fit.
    session.m_hSession = 0;
    EXPECT_EQ(session.Logon("VLTADMIN", "PASSWORD", "", "VLTLIB01", FALSE), 0);
    session.Logoff();
}

TEST_F(SessionTest, LogoffSendsTheHandleAndWipesThePassword)
{
    ASSERT_EQ(LogonGlobal(), 0);
    const QV3HANDLE h = theApp.m_pSession->m_hSession;
    EXPECT_EQ(theApp.m_pSession->Logoff(), 0);
    const auto logoffs = qv3test::CallsTo("Qv3Ses_Logoff");
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_EQ(logoffs[0].arg("session"), std::to_string(h));
    EXPECT_EQ(logoffs[0].result, 0);
    EXPECT_EQ(theApp.m_pSession->GetPassword(), "");
    EXPECT_EQ(theApp.m_pSession->m_hSession, h) << "the handle is left as it is";
    // Cleared by hand since Logoff leaves it, and tear-down would otherwise log off a second time.
    theApp.m_pSession->m_hSession = 0;
}

TEST_F(SessionTest, GetHandleAndLanguageOfTemporarySessionsComeFromTheGlobalSession)
{
    // A session with handle 0 borrows the handle and language of theApp.m_pSession when there is
    // one, and has nothing to borrow before; its own m_hSession stays 0, and its own language,
    // once set, wins, as DEU shows.
    CSASession temporary;
    EXPECT_EQ(temporary.GetHandle(), 0) << "no global session";
    EXPECT_EQ(temporary.GetLanguage(), "");

    theApp.m_pSession = new CSASession;
    EXPECT_EQ(theApp.m_pSession->GetHandle(), 0) << "global session with handle 0";
    EXPECT_EQ(temporary.GetHandle(), 0);

    ASSERT_EQ(LogonGlobal(), 0);
    EXPECT_EQ(temporary.GetHandle(), theApp.m_pSession->m_hSession);
    EXPECT_EQ(temporary.m_hSession, 0);
    EXPECT_EQ(temporary.GetLanguage(), "ENU");
    temporary.m_strLanguage = "DEU";
    EXPECT_EQ(temporary.GetLanguage(), "DEU");
}

TEST_F(SessionTest, ConfirmLogonWithoutAHandleCallsNothing)
{
    CSASession session;
    // Even without a handle ConfirmLogon trims and upper-cases both strings in place before
    // returning nullptr.
    CString user = " vltadmin ", password = "password ";
    EXPECT_EQ(session.ConfirmLogon(user, password), nullptr);
    EXPECT_EQ(user, "VLTADMIN");
    EXPECT_EQ(password, "PASSWORD");
    EXPECT_EQ(CountCalls("Qv3Ses_ConfirmLogon"), 0);
}

class ForeignSessionTest : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ForeignSessionTest, AnOtherSessionIsConfirmedAwayThenTheLogonSucceeds)
{
    const bool running = GetParam();
    // A running foreign session answers 7213 and an ended one 7214; either way the session keeps
    // the pending logon's handle, which ConfirmLogon passes along with the upper-cased user, and
    // its result goes back through FreeResult.
    AddForeignSession(*m_store, "VLTADMIN", running);
    ASSERT_EQ(LogonGlobal(), running ? 7213 : 7214);
    CSASession &session = *theApp.m_pSession;
    const QV3HANDLE hPending = session.m_hSession;
    EXPECT_NE(hPending, 0) << "the handle of the pending logon";

    CString user = " vltadmin", password = "password ";
    QV3_RESULT *pResult = session.ConfirmLogon(user, password);
    ASSERT_NE(pResult, nullptr);
    session.FreeResult(pResult);
    EXPECT_EQ(user, "VLTADMIN");
    EXPECT_EQ(password, "PASSWORD");
    const auto confirms = qv3test::CallsTo("Qv3Ses_ConfirmLogon");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].arg("session"), std::to_string(hPending));
    EXPECT_EQ(confirms[0].arg("userId"), "VLTADMIN");

    // A second LogonGlobal reuses theApp.m_pSession and now succeeds.
    EXPECT_EQ(LogonGlobal(), 0);
    EXPECT_TRUE(TakeShown().empty());
}

// Bool runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(RunningOrEnded, ForeignSessionTest, ::testing::Bool());

TEST_F(SessionTest, AFailedConfirmLogonIsShownAndKeptAsTheLastMessage)
{
    CSASession session;
    // The library answers 6051 for this handle, which ConfirmLogon shows and keeps as the last
    // message; the handle is cleared before the test ends.
    session.m_hSession = 12345;  // no pending logon of that number
    CString user = "VLTADMIN", password = "PASSWORD";
    EXPECT_EQ(session.ConfirmLogon(user, password), nullptr);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6051u);
    EXPECT_EQ(session.GetLastMessage()->GetReturnCode(), 6051);
    session.m_hSession = 0;
    ExpectLedgerClean();
}

TEST_F(SessionTest, QueryPlatformReadsTheServersPlatformExactly)
{
    ASSERT_EQ(LogonGlobal(), 0);
    struct Case {
        const char *kind;
        short platform;
    };
    // Only the four exact upper-case kinds map, LUR to 0, BAZ to 1, DOV to 2 and KEP to 3;
    // mixed-case VLTLSDov, an unknown suffix or bare VLTLS give -1. The list is rewritten each
    // round, and the static IsBazLibraryServer is true only for 1.
    const Case cases[] = {{"VLTLSLUR", 0}, {"VLTLSBAZ", 1}, {"VLTLSDOV", 2}, {"VLTLSKEP", 3},
                          {"VLTLSDov", -1}, {"VLTLSXYZ", -1}, {"VLTLS", -1}};
    for (const Case &c : cases) {
        WriteServerList({{qv3test::kLibServer, c.kind}});
        EXPECT_EQ(theApp.m_pSession->QueryPlatform(), c.platform) << c.kind;
        EXPECT_EQ(CSASession::IsBazLibraryServer(), c.platform == 1) << c.kind;
    }
    EXPECT_TRUE(TakeShown().empty());
    ExpectLedgerClean();
}

TEST_F(SessionTest, QueryPlatformWithoutAHandleIsZeroAndAFailureIsShown)
{
    CSASession session;
    // Without a handle QueryPlatform answers 0 and calls nothing, and IsBazLibraryServer is false;
    // a failing call answers -1 and shows its 6051.
    EXPECT_EQ(session.QueryPlatform(), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_QueryPlatform"), 0);
    EXPECT_FALSE(CSASession::IsBazLibraryServer());

    ASSERT_EQ(LogonGlobal(), 0);
    qv3test::FailNext("Qv3Ses_QueryPlatform", {.result = 6051, .rc = 6051});
    EXPECT_EQ(theApp.m_pSession->QueryPlatform(), -1);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6051u);
    ExpectLedgerClean();
}

TEST_F(SessionTest, IndexClassCallsPassTheHandleFirstAndReportFailures)
{
    CSASession temporary;
    // The temporary session has no handle and none to borrow yet, so nothing is called.
    EXPECT_EQ(temporary.ListIndexClasses(1), nullptr) << "no handle: no call";
    EXPECT_EQ(CountCalls("Qv3Ses_ListIndexClasses"), 0);

    ASSERT_EQ(LogonGlobal(), 0);
    QV3_RESULT *pResult = temporary.ListIndexClasses(1);
    ASSERT_NE(pResult, nullptr);
    const int32_t cb = pResult->cb;
    const intptr_t count = pResult->count;
    EXPECT_EQ(cb, 0) << "the session's blocks are all zero";
    EXPECT_GT(count, 0);
    temporary.FreeResult(pResult);
    const auto lists = qv3test::CallsTo("Qv3Ses_ListIndexClasses");
    ASSERT_EQ(lists.size(), 1u);
    // The call carries the global session's handle, borrowed by the temporary one.
    EXPECT_EQ(lists[0].arg("session"), std::to_string(theApp.m_pSession->m_hSession));
    EXPECT_EQ(lists[0].arg("selector"), "1");

    // The failure is shown as 6054 and kept only in the calling session; the global session's last
    // message still holds the logon's 0.
    qv3test::FailNext("Qv3Ses_QueryIndexClassDefinition", {.result = 6054, .rc = 6054});
    EXPECT_EQ(temporary.QueryIndexClassDefinition(1, 4), nullptr);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6054u);
    EXPECT_EQ(temporary.GetLastMessage()->GetReturnCode(), 6054) << "kept in the session that called";
    EXPECT_EQ(theApp.m_pSession->GetLastMessage()->GetReturnCode(), 0);
    ExpectLedgerClean();
}

TEST_F(SessionTest, SearchItemsBuildsItsRequestAndPassesTheArgumentsInOrder)
{
    ASSERT_EQ(LogonGlobal(), 0);
    // The first six values 1, 1, 128, 128, 0, 1 are recorded as a1 to a6, so joining a1a2, a3, a4
    // and a5a6 gives 11,128,128,01; the last value, 4, reaches the request's classNo.
    QV3_RESULT *pResult = theApp.m_pSession->SearchItems(1, 1, 128, 128, 0, 1, 1, 1, 0, "NOTHING", 4);
    theApp.m_pSession->FreeResult(pResult);
    const auto searches = qv3test::CallsTo("Qv3Ses_SearchItems");
    ASSERT_EQ(searches.size(), 1u);
    const auto &call = searches[0];
    EXPECT_EQ(call.arg("reserved1"), "0");
    EXPECT_EQ(call.arg("reserved2"), "0");
    EXPECT_EQ(call.arg("a1") + call.arg("a2") + "," + call.arg("a3") + "," + call.arg("a4") + "," + call.arg("a5")
                  + call.arg("a6"),
              "11,128,128,01");
    EXPECT_EQ(call.arg("after"), "1");
    EXPECT_EQ(call.arg("query"), "NOTHING");
    QV3_SEARCH request;
    // The ninth recorded argument holds the QV3_SEARCH request's raw bytes; their size is checked
    // before they are copied into a struct to read its fields.
    const auto &bytes = call.bytes(9);
    ASSERT_EQ(bytes.size(), sizeof request);
    std::memcpy(&request, bytes.data(), sizeof request);
    EXPECT_EQ(request.cb, int(sizeof(QV3_SEARCH)));
    EXPECT_EQ(request.request1, 1);
    EXPECT_EQ(request.request2, 0);
    EXPECT_EQ(request.classNo, 4);
    EXPECT_EQ(request.reserved, 0);
    ExpectLedgerClean();
}

} // namespace
