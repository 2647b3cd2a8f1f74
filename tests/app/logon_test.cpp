// CSALogonDlg and CSAConfirmPasswordDlg, driven through the modal script against the real
// session library: server list, button enabling, failed and informational logons, the
// confirm-logon question and the password change.
#include <gtest/gtest.h>

#include "app_support.h"

#include "access/SAMessage.h"
#include "afxtest.h"
#include "app/LogonDlg.h"
#include "app/SysAdminApp.h"
#include "support/session_fixture.h"

#include <cstring>

using namespace app_test;

namespace {

// The dialog logs on into theApp.m_pSession, so each test starts with a fresh session object
// there; AppTest's tear-down logs it off and deletes it after the scripts are checked.
class LogonDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        theApp.m_pSession = new CSASession;
    }
    void TearDown() override
    {
        // Fails the test when a queued script never ran, such as one for a confirm dialog that did
        // not open; dropping the rest keeps it from reaching later tests.
        EXPECT_EQ(AfxTestPendingModalScripts(), 0);
        AfxTestDropModalScripts();
        AppTest::TearDown();
    }

    // Runs the logon dialog with the script; its result.
    INT_PTR RunLogon(std::function<void(CModalDriver &, CSALogonDlg &)> script)
    {
        // The script is queued before DoModal so it is ready when the dialog goes modal and runs
        // inside it.
        AfxTestExpectModal<CSALogonDlg>(std::move(script));
        CSALogonDlg dialog;
        return dialog.DoModal();
    }

    // Creates a privilege set granting `privs` (once: a set of that name is kept).
    static void AddPrivSet(const char *name, std::initializer_list<int> privs)
    {
        vlt_test::TestSession admin;
        ASSERT_EQ(admin.Logon(), 0);
        QV3_PRIVSET set{};
        set.cb = sizeof set;
        std::strncpy(set.name, name, sizeof set.name - 1);
        // All 400 flags start as '0' and only the listed indices become '1'; for {0, 100, 140,
        // 160} index 150 stays refused.
        std::memset(set.privs, '0', 400);
        for (int n : privs)
            set.privs[n] = '1';
        QV3_RESULT block{};
        const int32_t rc = Qv3Adm_CreatePrivSet(admin.GetHandle(), &set, 0, &block);
        // 8125 is accepted besides 0 so the second NOPROG case can ask again for a set that
        // already exists.
        EXPECT_TRUE(rc == 0 || rc == 8125) << rc;
        admin.Logoff();
        qv3test::ClearCallLog();
    }

    static void TypeLogon(CModalDriver &d, const char *user, const char *password)
    {
        d.Type(CSALogonDlg::IDC_USERID, user);
        d.Type(CSALogonDlg::IDC_PASSWORD, password);
    }
};

TEST_F(LogonDialogTest, ListsOnlyLibraryServersSortedAndSelectsTheFirst)
{
    // Of the six entries only BLIB (VLTLSKEP) and VLTLIB01 (VLTLSDOV) stay: ALIB and CLIB drop on
    // the case of their kinds, and VLTLSX drops for its VLTOSDOV kind despite its name; sorted by
    // name, BLIB comes first and is selected.
    WriteServerList({{"VLTLIB01", "VLTLSDOV"},
                     {"OSKEP01", "VLTOSKEP"},
                     {"ALIB", "vltlsdov"},
                     {"BLIB", "VLTLSKEP"},
                     {"VLTLSX", "VLTOSDOV"},
                     {"CLIB", "VltLSLUR"}});
    std::vector<CString> items;
    CString selected;
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &) {
                  items = d.Items(CSALogonDlg::IDC_SERVER);
                  selected = d.Text(CSALogonDlg::IDC_SERVER);
                  d.PressCancel();
              }),
              IDCANCEL);
    EXPECT_EQ(items, (std::vector<CString>{"BLIB", "VLTLIB01"}));
    EXPECT_EQ(selected, "BLIB");
    EXPECT_TRUE(TakeShown().empty());
    ExpectLedgerClean();
}

TEST_F(LogonDialogTest, OKAndChangePasswordFollowTheInputs)
{
    struct Case {
        const char *user, *password;
        bool ok, change;
    };
    // OK needs a user ID and a password that are not blanks only; Change Password follows the
    // password and is off for the exact user VLTADMIN, so blanks alone as the user ID, with PW,
    // still enable it.
    const Case cases[] = {
        {"", "", false, false},
        {"VLTADMIN", "PASSWORD", true, false},  // the administrator cannot change it here
        {"vltadmin", "PASSWORD", true, true},   // the comparison is case-sensitive
        {"BOB", "   ", false, false},           // blanks only: no password
        {"   ", "PW", false, true},             // blanks only: no user ID
        {"BOB", "", false, false},
        {"BOB", " PW ", true, true},
    };
    // All cases run in one dialog: each Type replaces the edit's whole text, so the buttons are
    // checked against that case's inputs alone.
    RunLogon([&](CModalDriver &d, CSALogonDlg &) {
        for (const Case &c : cases) {
            TypeLogon(d, c.user, c.password);
            EXPECT_EQ(bool(d.Enabled(IDOK)), c.ok) << "'" << c.user << "' '" << c.password << "'";
            EXPECT_EQ(bool(d.Enabled(CSALogonDlg::IDC_CHANGE_PASSWORD)), c.change)
                << "'" << c.user << "' '" << c.password << "'";
        }
        d.PressCancel();
    });
    // Typing alone never logs on.
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 0);
}

TEST_F(LogonDialogTest, WithoutAServerOKStaysDisabled)
{
    // The only entry is an OS server, so the list stays empty and valid inputs still cannot enable
    // OK.
    WriteServerList({{"OSKEP01", "VLTOSKEP"}});
    RunLogon([&](CModalDriver &d, CSALogonDlg &) {
        EXPECT_TRUE(d.Items(CSALogonDlg::IDC_SERVER).empty());
        TypeLogon(d, "VLTADMIN", "PASSWORD");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
}

TEST_F(LogonDialogTest, AFailingServerListIsShownAndLeavesTheBoxEmpty)
{
    // The next server-list call fails with 6288 and reason 8635; the dialog shows that one message
    // as 6288 and fills nothing.
    qv3test::FailNext("Qv3Adm_ListServers", {.result = 6288, .rc = 6288, .reason = 8635});
    RunLogon([&](CModalDriver &d, CSALogonDlg &) {
        EXPECT_TRUE(d.Items(CSALogonDlg::IDC_SERVER).empty());
        TypeLogon(d, "VLTADMIN", "PASSWORD");
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6288u);
}

TEST_F(LogonDialogTest, EditsTakeEightCharactersAndThePasswordIsHidden)
{
    RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
        d.Type(CSALogonDlg::IDC_USERID, "ABCDEFGHIJ");
        d.Type(CSALogonDlg::IDC_PASSWORD, "1234567890");
        EXPECT_EQ(d.Text(CSALogonDlg::IDC_USERID), "ABCDEFGH");
        EXPECT_EQ(d.Text(CSALogonDlg::IDC_PASSWORD), "12345678");
        EXPECT_TRUE(dlg.m_editPassword.GetStyle() & ES_PASSWORD);
        EXPECT_FALSE(dlg.m_editUserId.GetStyle() & ES_PASSWORD);
        d.PressCancel();
    });
}

// Blanks before the user ID are dropped as they are typed: they never take one of its eight
// characters.
TEST_F(LogonDialogTest, ALeadingBlankDoesNotCountTowardTheUserIdsEightCharacters)
{
    RunLogon([&](CModalDriver &d, CSALogonDlg &) {
        // '  VLTADMIN' keeps all eight letters; keyed one by one, ' OPERATOR9' loses its blank and
        // then its ninth character, giving OPERATOR.
        d.Type(CSALogonDlg::IDC_USERID, "  VLTADMIN");
        EXPECT_EQ(d.Text(CSALogonDlg::IDC_USERID), "VLTADMIN");
        d.Type(CSALogonDlg::IDC_USERID, "");
        d.TypeKeys(" OPERATOR9");
        EXPECT_EQ(d.Text(CSALogonDlg::IDC_USERID), "OPERATOR");
        d.PressCancel();
    });
}

TEST_F(LogonDialogTest, AFailedLogonShowsItsMessageAndKeepsTheDialogOpen)
{
    bool openAfterFailure = false;
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
                  // The first OK with a wrong password shows 3010 with the stop icon and leaves
                  // the dialog open; the second OK, after the retyped lowercase 'password',
                  // succeeds, so Qv3Ses_Logon is called twice and the stored user is VLTADMIN.
                  TypeLogon(d, "VLTADMIN", "wrong");
                  d.PressOK();
                  openAfterFailure = !dlg.IsEnding();
                  EXPECT_EQ(d.Text(CSALogonDlg::IDC_USERID), "VLTADMIN") << "the inputs stay";
                  EXPECT_EQ(d.Text(CSALogonDlg::IDC_PASSWORD), "wrong");
                  // The refused password has the focus, selected: typing replaces it.
                  EXPECT_EQ(d.FocusID(), int(CSALogonDlg::IDC_PASSWORD));
                  d.TypeKeys("password");
                  EXPECT_EQ(d.Text(CSALogonDlg::IDC_PASSWORD), "password");
                  d.PressOK();
              }),
              IDOK);
    EXPECT_TRUE(openAfterFailure);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 3010u);
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONSTOP));
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 2);
    EXPECT_EQ(theApp.m_pSession->GetUserId(), "VLTADMIN");
    EXPECT_NE(theApp.m_pSession->GetHandle(), 0);
}

TEST_F(LogonDialogTest, OKPassesTheTrimmedUserAndPassword)
{
    AddUser("BOB", "PW", "MAXPRIVS");  // set by the administrator: logging on answers 3356
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &) {
                  // The dialog trims both texts before passing them on: ' bob ' and ' pw ' reach
                  // the library as bob and pw, and the session keeps the user upper-cased as BOB.
                  // The 3356 answer is shown with the information icon and still closes with IDOK.
                  TypeLogon(d, " bob ", " pw ");
                  d.PressOK();
              }),
              IDOK);
    const auto logons = qv3test::CallsTo("Qv3Ses_Logon");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].arg("userId"), "bob");
    EXPECT_EQ(logons[0].arg("password"), "pw");
    EXPECT_EQ(logons[0].arg("libServer"), qv3test::kLibServer);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 3356u);
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(theApp.m_pSession->GetUserId(), "BOB");
}

TEST_F(LogonDialogTest, InformationalLogonIsShownWithTheInformationIconAndCloses)
{
    // With this variable set to 5 the administrator's logon answers 3355, which the dialog shows
    // as information before closing.
    ScopedEnv maxDays("VLT_PASSWORD_MAX_DAYS", "5");
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &) {
                  TypeLogon(d, "VLTADMIN", "PASSWORD");
                  d.PressOK();
              }),
              IDOK);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 3355u);
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONINFORMATION));
}

TEST_F(LogonDialogTest, ALogonRefusedWithoutAReasonIsNotASuccess)
{
    // A refusal with code 3016 and no reason is not taken as a logon: the dialog shows 6737, stays
    // open, and the session keeps no user ID.
    qv3test::FailNext("Qv3Ses_Logon", {.result = 3016, .rc = 3016, .reason = 0});
    bool open = false;
    RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
        TypeLogon(d, "VLTADMIN", "PASSWORD");
        d.PressOK();
        open = !dlg.IsEnding();
        d.PressCancel();
    });
    EXPECT_TRUE(open);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 6737u);
    EXPECT_EQ(theApp.m_pSession->GetUserId(), "");
}

TEST_F(LogonDialogTest, AnOtherSessionAnsweredYesIsConfirmedAndTheUserLogsOnAgain)
{
    // A running foreign session makes the logon ask question 2712 (Yes/No, exclamation); the
    // scripted Yes sends confirm-logon, which upper-cases the dialog's own strings, and the second
    // OK logs on, for two Qv3Ses_Logon calls in all.
    AddForeignSession(*m_store, "VLTADMIN", true);
    m_recorder->ScriptMessageBox(IDYES);
    bool openAfterQuestion = false;
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
                  TypeLogon(d, "vltadmin", "password");
                  d.PressOK();
                  openAfterQuestion = !dlg.IsEnding();
                  EXPECT_EQ(dlg.m_strUserId, "VLTADMIN") << "confirm-logon works on the dialog's strings";
                  EXPECT_EQ(dlg.m_strPassword, "PASSWORD");
                  d.PressOK();
              }),
              IDOK);
    EXPECT_TRUE(openAfterQuestion);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 2712u);
    EXPECT_EQ(shown[0].style, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
    const auto confirms = qv3test::CallsTo("Qv3Ses_ConfirmLogon");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].arg("userId"), "VLTADMIN");
    EXPECT_EQ(confirms[0].arg("password"), "PASSWORD");
    EXPECT_EQ(confirms[0].result, 0);
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 2);
    ExpectLedgerClean();
}

TEST_F(LogonDialogTest, AnOtherSessionAnsweredNoSendsNothingAndTheDialogStays)
{
    // An ended foreign session asks 2713 instead; answering No sends no confirm-logon and leaves
    // the dialog to be cancelled.
    AddForeignSession(*m_store, "VLTADMIN", false);
    m_recorder->ScriptMessageBox(IDNO);
    bool open = false;
    RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
        TypeLogon(d, "VLTADMIN", "PASSWORD");
        d.PressOK();
        open = !dlg.IsEnding();
        d.PressCancel();
    });
    EXPECT_TRUE(open);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 2713u);
    EXPECT_EQ(CountCalls("Qv3Ses_ConfirmLogon"), 0);
}

TEST_F(LogonDialogTest, PasswordChangeAsksTwiceRefusesAMismatchAndLogsOnWithTheNewPassword)
{
    AddUser("BOB", "PW", "MAXPRIVS");
    bool confirmOpenAfterMismatch = false;
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &) {
                  TypeLogon(d, " bob", "pw");
                  // The confirm dialog's script is queued inside the logon script, before the
                  // click that opens it.
                  AfxTestExpectModal<CSAConfirmPasswordDlg>([&](CModalDriver &c, CSAConfirmPasswordDlg &confirm) {
                      EXPECT_TRUE(confirm.GetDlgItem(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD)->GetStyle()
                                  & ES_PASSWORD);
                      EXPECT_TRUE(confirm.GetDlgItem(CSAConfirmPasswordDlg::IDC_CONFIRM_PASSWORD)->GetStyle()
                                  & ES_PASSWORD);
                      c.Type(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD, "newpass123");
                      EXPECT_EQ(c.Text(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD), "newpass1") << "eight at most";
                      // NEWPASS1 differs from newpass1 only in case, yet it is refused as a
                      // mismatch with 6721, so the comparison is case-sensitive.
                      c.Type(CSAConfirmPasswordDlg::IDC_CONFIRM_PASSWORD, "NEWPASS1");
                      c.Click(CSAConfirmPasswordDlg::IDC_CONFIRM_OK);
                      confirmOpenAfterMismatch = !confirm.IsEnding();
                      // The message asks for both again: both are empty, the first has the focus.
                      EXPECT_EQ(c.Text(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD), "");
                      EXPECT_EQ(c.Text(CSAConfirmPasswordDlg::IDC_CONFIRM_PASSWORD), "");
                      EXPECT_EQ(c.FocusID(), int(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD));
                      c.TypeKeys("newpass1");
                      c.Type(CSAConfirmPasswordDlg::IDC_CONFIRM_PASSWORD, "newpass1");
                      c.Click(CSAConfirmPasswordDlg::IDC_CONFIRM_OK);
                  });
                  d.Click(CSALogonDlg::IDC_CHANGE_PASSWORD);
              }),
              IDOK);
    EXPECT_TRUE(confirmOpenAfterMismatch);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // Only the mismatch message is shown; the logon with the new password shows nothing.
    EXPECT_EQ(shown[0].number, 6721u);

    // The change travels in the one Qv3Ses_Logon call, with no plain logon before it; the session
    // then keeps the new password upper-cased, NEWPASS1.
    const auto logons = qv3test::CallsTo("Qv3Ses_Logon");
    ASSERT_EQ(logons.size(), 1u);
    // The password change passes the texts as they stand; a blank typed before the user ID
    // was never kept in it.
    EXPECT_EQ(logons[0].arg("userId"), "bob");
    EXPECT_EQ(logons[0].arg("newPassword"), "newpass1");
    EXPECT_EQ(logons[0].result, 0);
    EXPECT_EQ(theApp.m_pSession->GetPassword(), "NEWPASS1");
}

// The three rights of the logon, each missing once: the library server refuses the logon
// (3020) and the password change (3021), this program refuses a user who may not use it
// (6240) and logs that user off again; the dialog stays open each time, and a user with
// the rights logs on afterwards.
TEST_F(LogonDialogTest, AUserWithoutOneOfTheLogonRightsIsToldWhichAndStaysOutside)
{
    struct Case {
        const char *set;
        std::initializer_list<int> privs;
        bool change;
        unsigned message;
        const char *passwordAfter;  // and what a logon with it answers afterwards
        int logonAfter;
    } cases[] = {
        {"NOLOGON", {0, 100, 140, 160}, false, 3020, "PW", 3016},
        {"NOPWCHG", {0, 100, 140, 150}, true, 3021, "PW", 3356},
        {"NOPROG", {0, 140, 150, 160}, false, 6240, "PW", 3356},
        // The server's part of that logon, the password change, was the user's right.
        {"NOPROG", {0, 140, 150, 160}, true, 6240, "NEWPW", 0},
    };
    // Each set holds 0 and 140 and leaves out one of 100, 150 and 160: NOLOGON lacks 150, NOPWCHG
    // lacks 160 and NOPROG lacks 100. Only the last case changes the password, so NEWPW then
    // answers 0, while PW still answers 3356 where nothing changed and 3016 for NOLOGON.
    int n = 0;
    for (const Case &c : cases) {
        // A new user per case, BOB1 to BOB4, so no case sees a password another changed; the
        // repeated NOPROG set is tolerated by AddPrivSet.
        const std::string id = "BOB" + std::to_string(++n);
        SCOPED_TRACE(id + " of " + c.set);
        AddPrivSet(c.set, c.privs);
        AddUser(id.c_str(), "PW", c.set);
        bool open = false;
        CString status;
        RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
            TypeLogon(d, id.c_str(), "PW");
            if (c.change) {
                // Registered by the dialog's template ID, this script needs no typed dialog
                // object.
                AfxTestExpectModal(CSAConfirmPasswordDlg::IDD, [](CModalDriver &confirm) {
                    confirm.Type(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD, "NEWPW");
                    confirm.Type(CSAConfirmPasswordDlg::IDC_CONFIRM_PASSWORD, "NEWPW");
                    confirm.Click(CSAConfirmPasswordDlg::IDC_CONFIRM_OK);
                });
                d.Click(CSALogonDlg::IDC_CHANGE_PASSWORD);
            } else {
                d.PressOK();
            }
            open = !dlg.IsEnding();
            d.PressCancel();
        });
        EXPECT_TRUE(open);
        const auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u) << "only the refusal is shown";
        EXPECT_EQ(shown[0].number, c.message);
        EXPECT_EQ(shown[0].style, unsigned(MB_ICONSTOP));
        // Nobody is logged on: a session the server opened was ended again.
        QV3_RESULT probe{};
        EXPECT_NE(Qv3Ses_QueryPlatform(theApp.m_pSession->GetHandle(), 0, &probe), 0);
        vlt_test::TestSession check;
        // A separate test session checks what the server now holds: in the fourth case NEWPW
        // answers 0 rather than the 3356 of a password the administrator set.
        EXPECT_EQ(check.Logon(id.c_str(), c.passwordAfter), c.logonAfter);
        check.Logoff();
    }
    // The administrator holds every right and logs on.
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &) {
                  TypeLogon(d, "VLTADMIN", "PASSWORD");
                  d.PressOK();
              }),
              IDOK);
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(LogonDialogTest, CancelledPasswordChangeSendsNothing)
{
    RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
        TypeLogon(d, "BOB", "PW");
        // Cancel in the confirm dialog, after typing only the new password, sends nothing and
        // leaves the logon dialog open.
        AfxTestExpectModal(CSAConfirmPasswordDlg::IDD, [](CModalDriver &c) {
            c.Type(CSAConfirmPasswordDlg::IDC_NEW_PASSWORD, "NEW");
            c.Click(CSAConfirmPasswordDlg::IDC_CONFIRM_CANCEL);
        });
        d.Click(CSALogonDlg::IDC_CHANGE_PASSWORD);
        EXPECT_FALSE(dlg.IsEnding());
        d.PressCancel();
    });
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 0);
    EXPECT_TRUE(TakeShown().empty());
}

} // namespace

TEST_F(LogonDialogTest, RepeatedWrongPasswordsShowTheDelayMessageUntilItHasPassed)
{
    // Three wrong passwords each show 3010; the fourth OK, now with the right password, shows the
    // delay message 6235 instead and stays open. Only after the server clock moves on by one does
    // the fifth OK, with the same inputs, log on, showing nothing more.
    EXPECT_EQ(RunLogon([&](CModalDriver &d, CSALogonDlg &dlg) {
                  for (int i = 0; i < 4; ++i) {
                      TypeLogon(d, "VLTADMIN", i < 3 ? "wrong" : "password");
                      d.PressOK();
                      EXPECT_FALSE(dlg.IsEnding()) << i;
                  }
                  qv3test::AdvanceServerClock(1);
                  d.PressOK();
              }),
              IDOK);
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[size_t(i)].number, 3010u) << i;
    EXPECT_EQ(shown[3].number, 6235u);
    EXPECT_EQ(shown[3].style, unsigned(MB_ICONSTOP));
    EXPECT_NE(theApp.m_pSession->GetHandle(), 0);
}
