// Start-up and shut-down of the application object: the order of InitInstance, the splash,
// "vuepane.exe" beside the executable with VLTROOT, the logon and its cancellation, and
// ExitInstance.
#include <gtest/gtest.h>

#include "app_support.h"

#include "afxsvc.h"
#include "afxtest.h"
#include "app/AboutDlg.h"
#include "app/LogonDlg.h"
#include "app/SplitCntrDoc.h"
#include "app/SplitterFrame.h"
#include "app/SysAdminApp.h"
#include "app/SysAdminView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace app_test;

namespace {

class StartupTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_clock = std::make_unique<CVirtualClock>();
    }
    void TearDown() override
    {
        EXPECT_EQ(AfxTestPendingModalScripts(), 0);
        AfxTestDropModalScripts();
        // Closes a main window that start-up left open, so its session is logged off before the
        // checks of later tests and before ExitInstance below.
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();  // the frame logs the session off
        // The pointer is cleared by hand so the next test never sees a destroyed window as the
        // application's main window.
        theApp.m_pMainWnd = nullptr;
        // ExitInstance runs only when the message library is still loaded. A run through
        // AfxWinMain has already called it, and ExitInstance clears m_hMessageLib (see
        // ExitInstanceFreesTheMessageLibrary), so it is never run twice.
        if (theApp.m_hMessageLib)
            theApp.ExitInstance();
        // The program keeps its resource library until the process ends; a test ends here.
        const HINSTANCE hResources = AfxGetResourceHandle();
        // Only a resource handle that start-up loaded itself is freed; the fixture's own resource
        // and message libraries held by m_resources are not freed here.
        if (hResources && hResources != m_resources->ResourceLibrary() && hResources != m_resources->MessageLibrary())
            FreeLibrary(hResources);
        m_clock.reset();
        AppTest::TearDown();
    }

    // The splash: two seconds on the virtual clock close it. Notes the order of events, and
    // whether a first start's installation was begun by the time the splash is up.
    void ExpectSplash()
    {
        // The splash handler records how many times the installation had been prepared while the
        // splash is modal. Advancing the clock by 2000 ms must end the dialog by itself, with no
        // button pressed, which IsEnding confirms.
        AfxTestExpectModal<CSAAboutDlg>([this](CModalDriver &, CSAAboutDlg &dlg) {
            m_events.push_back("splash");
            m_preparedAtSplash = CountCalls("Qv3Adm_PrepareInstallation");
            EXPECT_TRUE(dlg.m_bSplash);
            m_clock->Advance(2000);
            EXPECT_TRUE(dlg.IsEnding());
        });
    }
    void ExpectLogon(bool logOn)
    {
        // The logon handler records the spawn count at the moment the logon appears. It is -1 when
        // m_recorder was reset and processes start for real. Passing false cancels the logon;
        // passing true types the administrator's user id and password and presses OK.
        AfxTestExpectModal<CSALogonDlg>([this, logOn](CModalDriver &d, CSALogonDlg &) {
            m_events.push_back("logon");
            m_spawnsAtLogon = m_recorder ? int(m_recorder->spawns.size()) : -1;
            if (!logOn) {
                d.PressCancel();
                return;
            }
            d.Type(CSALogonDlg::IDC_USERID, qv3test::kAdminUser);
            d.Type(CSALogonDlg::IDC_PASSWORD, qv3test::kAdminPassword);
            d.PressOK();
        });
    }

    // A new clock is made in each SetUp and dropped in TearDown, so no test inherits another
    // test's advanced time.
    std::unique_ptr<CVirtualClock> m_clock;
    // Names of the modal dialogs in the order they appeared, so a test can check that the splash
    // came before the logon.
    std::vector<std::string> m_events;
    // Both stay at -1 when their dialog never appeared, so a check against 1 also fails if the
    // dialog was skipped.
    int m_spawnsAtLogon = -1;
    int m_preparedAtSplash = -1;
};

TEST_F(StartupTest, SplashThenMainWindowThenLogonWhoseCancelEndsTheProgramLoggingOffOnce)
{
    // With VLTROOT unset, start-up must spawn nothing, which the last check confirms through the
    // empty spawns list.
    ScopedEnv root("VLTROOT", nullptr);
    ExpectSplash();
    bool mainWindowShownAtLogon = false;
    CString titleAtLogon;
    // Instead of ExpectLogon, this handler inspects the state while the logon is modal: the main
    // window is already visible with its title, and the session and list view already exist, even
    // though no logon call has been made.
    AfxTestExpectModal<CSALogonDlg>([&](CModalDriver &d, CSALogonDlg &) {
        m_events.push_back("logon");
        CWnd *pMain = theApp.m_pMainWnd;
        mainWindowShownAtLogon = pMain && pMain->IsWindowVisible();
        if (pMain)
            pMain->GetWindowText(titleAtLogon);
        EXPECT_NE(theApp.m_pSession, nullptr);
        EXPECT_NE(theApp.m_pListView, nullptr);
        d.PressCancel();
    });
    // The program name "vltlom" is what the help file path follows; after the run
    // AfxGetHelpFilePath is expected to read "vltlom.hlp".
    char name[] = "vltlom";
    char *argv[] = {name, nullptr};
    // Baseline: before AfxWinMain nothing has prepared an installation, so the count of 1 after
    // the run comes from this start alone.
    EXPECT_EQ(CountCalls("Qv3Adm_PrepareInstallation"), 0);
    EXPECT_EQ(AfxWinMain(1, argv), 0);  // InitInstance FALSE: the program ends normally

    EXPECT_EQ(m_events, (std::vector<std::string>{"splash", "logon"}));
    EXPECT_EQ(m_preparedAtSplash, 1) << "a first start's installation is begun once the splash is up";
    EXPECT_EQ(CountCalls("Qv3Adm_PrepareInstallation"), 1);
    EXPECT_TRUE(mainWindowShownAtLogon);
    EXPECT_EQ(titleAtLogon, LoadResString(CSASysAdminApp::STRING_MAIN_TITLE));
    EXPECT_FALSE(titleAtLogon.IsEmpty());
    // The cancelled logon never reaches Qv3Ses_Logon, yet exactly one logoff still happens when
    // the frame is destroyed.
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_Logoff"), 1) << "the main window's destruction logs off, once";
    EXPECT_EQ(theApp.m_pSession, nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(theApp.m_pListView, nullptr);
    EXPECT_EQ(theApp.m_hMessageLib, nullptr) << "ExitInstance ran";
    EXPECT_STREQ(AfxGetHelpFilePath(), "vltlom.hlp");
    EXPECT_TRUE(m_recorder->spawns.empty()) << "no VLTROOT: vuepane.exe is not started";
}

TEST_F(StartupTest, VuepaneRunsBetweenSplashAndLogonWithVltrootAsItsOneArgument)
{
    // The blank in the value checks that VLTROOT reaches vuepane.exe as one argument, not split at
    // the blank. args must be exactly {"/opt/vlt root"}.
    ScopedEnv root("VLTROOT", "/opt/vlt root");
    ExpectSplash();
    ExpectLogon(false);
    theApp.InitInstance();
    ASSERT_EQ(m_recorder->spawns.size(), 1u);
    EXPECT_EQ(m_recorder->spawns[0].program, "vuepane.exe");
    EXPECT_EQ(m_recorder->spawns[0].args, QStringList{"/opt/vlt root"});
    // A count of 1 at the logon shows vuepane.exe was spawned after the splash and before the
    // logon dialog appeared.
    EXPECT_EQ(m_spawnsAtLogon, 1) << "started and waited for before the logon";
}

TEST_F(StartupTest, AFailingVuepaneChangesNothing)
{
    ScopedEnv root("VLTROOT", "/nowhere");
    // The spawn is scripted to fail with -1. The logon still succeeds, and TakeShown being empty
    // is the check that the failure changes nothing visible.
    m_recorder->ScriptSpawnResult(-1);
    ExpectSplash();
    ExpectLogon(true);
    EXPECT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(StartupTest, VuepaneIsTakenFromBesideTheExecutableNeverFromTheCurrentFolder)
{
    // vuepane.exe is written into two folders. moduleDir stands in for the executable's folder,
    // and currentDir becomes the working folder with a decoy. Each script writes "argument
    // count|first argument" to its own marker file, so only the script that ran leaves a marker.
    QTemporaryDir moduleDir, currentDir;
    ASSERT_TRUE(moduleDir.isValid() && currentDir.isValid());
    const QString realDir = AfxGetModuleDirectory();
    for (const char *lib : {"vltmsg.dll", "vltlom.dll"})
        ASSERT_TRUE(QFile::link(realDir + "/" + lib, moduleDir.filePath(lib)));
    auto writeScript = [](const QString &path, const QString &marker) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // QString::arg replaces only %1 with the marker path; the two %s stay for printf, which
        // writes $# and $1, for example "1|/srv/vlt".
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1'\n").arg(marker).toLocal8Bit());
        f.close();
        // The owner-execute bit is what lets the spawned program run the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    writeScript(moduleDir.filePath("vuepane.exe"), moduleDir.filePath("ran.txt"));
    writeScript(currentDir.filePath("vuepane.exe"), currentDir.filePath("decoy.txt"));

    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(currentDir.path()));
    AfxSetModuleDirectoryForTest(moduleDir.path());
    // With the recorder gone, vuepane.exe is really started, and ExpectLogon then records -1 for
    // the spawn count.
    m_recorder.reset();  // started for real
    {
        ScopedEnv root("VLTROOT", "/srv/vlt");
        ExpectSplash();
        ExpectLogon(false);
        theApp.InitInstance();
    }
    // The module folder and working folder are restored before any ASSERT below can return early
    // and leave them changed for later tests.
    AfxSetModuleDirectoryForTest(QString());
    QDir::setCurrent(oldCwd);

    QFile ran(moduleDir.filePath("ran.txt"));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << "vuepane.exe beside the executable did not run";
    EXPECT_EQ(ran.readAll(), "1|/srv/vlt");
    EXPECT_FALSE(QFile::exists(currentDir.filePath("decoy.txt")));
}

TEST_F(StartupTest, AGoodLogonBuildsTheTreeAndShowsTheUserInTheStatusBar)
{
    ScopedEnv root("VLTROOT", nullptr);
    ExpectSplash();
    ExpectLogon(true);
    EXPECT_TRUE(theApp.InitInstance());
    ASSERT_NE(theApp.m_pSession, nullptr);
    EXPECT_EQ(theApp.m_pSession->GetUserId(), "VLTADMIN");
    EXPECT_NE(theApp.m_pSession->GetHandle(), 0);
    auto *pFrame = dynamic_cast<CSplitterFrame *>(theApp.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    CString expected;
    // The expected status line is the logon-status resource string formatted with the user id and
    // the library server name.
    expected.FormatMessage(LoadResString(CSASession::STRING_LOGON_STATUS), "VLTADMIN", qv3test::kLibServer);
    EXPECT_EQ(m_recorder->LastStatusText(1), expected);
    EXPECT_GT(pFrame->GetTreeView()->GetTreeCtrl().GetCount(), 0u) << "the tree is built after the logon";
    // The application hands out the frame's server map while the frame lives, and nullptr once no
    // main window is left.
    EXPECT_EQ(theApp.GetObjServerMap(), pFrame->GetObjServerMap());

    pFrame->DestroyWindow();
    EXPECT_EQ(CountCalls("Qv3Ses_Logoff"), 1);
    EXPECT_EQ(theApp.m_pSession, nullptr);
    EXPECT_EQ(theApp.GetObjServerMap(), nullptr) << "no main window";
}

TEST_F(StartupTest, AnEndSignalInTheMainWindowLogsOffAndClosesTheStoresAsExitDoes)
{
    ScopedEnv root("VLTROOT", nullptr);
    ExpectSplash();
    ExpectLogon(true);
    int storesOpenAtSignal = -1;
    // The zero-delay timer fires only once the main event loop runs, after InitInstance has logged
    // on. It records the stores opened minus closed at that moment, then raises SIGTERM.
    QTimer::singleShot(0, [&]() {
        storesOpenAtSignal = CountCalls("Qv3VOXLogonTIKU") - CountCalls("Qv3VOXLogoffTIKU");
        ::raise(SIGTERM);
    });
    char name[] = "vltlom";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 0) << "ended normally";
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 1);
    EXPECT_EQ(CountCalls("Qv3Ses_Logoff"), 1) << "the session does not stay on the server";
    // A value of 0 or more only proves the timer ran, since the variable starts at -1.
    EXPECT_GE(storesOpenAtSignal, 0);
    EXPECT_EQ(CountCalls("Qv3VOXLogoffTIKU"), CountCalls("Qv3VOXLogonTIKU")) << "every store is closed";
    EXPECT_EQ(theApp.m_pSession, nullptr);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(theApp.m_hMessageLib, nullptr) << "ExitInstance ran";
}

TEST_F(StartupTest, AHangupDuringTheLogonCancelsItAndEndsTheProgram)
{
    ScopedEnv root("VLTROOT", nullptr);
    ExpectSplash();
    AfxTestExpectModal<CSALogonDlg>([&](CModalDriver &d, CSALogonDlg &dlg) {
        d.Type(CSALogonDlg::IDC_USERID, qv3test::kAdminUser);
        ::raise(SIGHUP);
        QElapsedTimer waited;
        waited.start();
        while (!dlg.IsEnding() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(dlg.IsEnding()) << "the signal cancels the dialog";
    });
    char name[] = "vltlom";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_Logon"), 0);
    EXPECT_EQ(CountCalls("Qv3Ses_Logoff"), 1) << "the main window's destruction logs off, once";
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST_F(StartupTest, CreateMainFrameMakesOneVisibleFrameForANewDocument)
{
    // A template with a document class, frame and view lets CreateMainFrame build the whole frame
    // outside InitInstance.
    CMultiDocTemplate docTemplate(CSASysAdminApp::IDR_MAINFRAME, RUNTIME_CLASS(CSASplitCntrDoc),
                                  RUNTIME_CLASS(CSplitterFrame), RUNTIME_CLASS(CSASysAdminView));
    CWnd *pWnd = theApp.CreateMainFrame(&docTemplate);
    auto *pFrame = dynamic_cast<CSplitterFrame *>(pWnd);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_NE(pFrame->GetActiveDocument(), nullptr);
    EXPECT_EQ(pFrame->GetActiveDocument()->GetDocTemplate(), &docTemplate);
    EXPECT_NE(theApp.m_pListView, nullptr);
    pFrame->DestroyWindow();
    // The list view pointer is cleared again when its frame is destroyed.
    EXPECT_EQ(theApp.m_pListView, nullptr);
}

TEST_F(StartupTest, CreateMainFrameWithoutADocumentMakesNoFrame)
{
    // With no document class the template cannot make a document, so CreateMainFrame returns
    // nullptr and no list view is set.
    CMultiDocTemplate docTemplate(CSASysAdminApp::IDR_MAINFRAME, nullptr, RUNTIME_CLASS(CSplitterFrame),
                                  RUNTIME_CLASS(CSASysAdminView));
    EXPECT_EQ(theApp.CreateMainFrame(&docTemplate), nullptr);
    EXPECT_EQ(theApp.m_pListView, nullptr);
}

TEST_F(StartupTest, ExitInstanceFreesTheMessageLibrary)
{
    ScopedEnv root("VLTROOT", nullptr);
    ExpectSplash();
    ExpectLogon(false);
    theApp.InitInstance();
    const HINSTANCE hMessages = theApp.m_hMessageLib;
    ASSERT_NE(hMessages, nullptr);
    theApp.ExitInstance();
    EXPECT_EQ(theApp.m_hMessageLib, nullptr);
    // After ExitInstance, AfxGetMessageLibrary no longer returns the freed handle, and a second
    // FreeLibrary on it fails.
    EXPECT_NE(AfxGetMessageLibrary(), hMessages);
    EXPECT_FALSE(FreeLibrary(hMessages)) << "already freed";
}

} // namespace
