// Dialogs from templates: DoModal results, EndDialog from OnInitDialog, the dialog keys,
// the PreTranslateMessage order, help, owners, nesting and the script seam itself.
#include "dlgtest_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <stdexcept>

namespace {

// Records the order of lifecycle callbacks. It is shared by all tests, so each test that reads it
// clears it first.
std::vector<std::string> g_events;

class CInitEndsDialog : public CDialog {
public:
    explicit CInitEndsDialog(int result) : CDialog(200), m_result(result) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        g_events.push_back("init");
        // EndDialog is called before the dialog is shown, so DoModal returns this result without
        // entering its loop; the window is then destroyed in the order the test checks.
        EndDialog(m_result);
        return TRUE;
    }
    void OnDestroy() override { g_events.push_back("destroy"); }
    void PostNcDestroy() override { g_events.push_back("postncdestroy"); }
    int m_result;
};

}  // namespace

using DoModalTest = DialogFixture;

TEST_F(DoModalTest, EndDialogInsideOnInitDialogEndsBeforeShowing)
{
    g_events.clear();
    CInitEndsDialog dlg(42);
    // No script: the dialog never reaches its loop, so none is asked for.
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(g_events, (std::vector<std::string>{"init", "destroy", "postncdestroy"}));
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(DoModalTest, MissingOrBadTemplateAnswersMinusOne)
{
    // No template 4711 is registered, and 4712 contains an unknown statement, FROB. A missing
    // template and one that does not parse both make DoModal return -1.
    CDialog missing(4711);
    EXPECT_EQ(missing.DoModal(), -1);
    res.SetBytes("DIALOG", 4712, "4712 DIALOGEX 0, 0, 10, 10\nBEGIN\n  FROB 1,2,3\nEND\n");
    CDialog bad(4712);
    EXPECT_EQ(bad.DoModal(), -1);
}

TEST_F(DoModalTest, ResultsOfTheWaysToCloseADialog)
{
    struct Case {
        const char *name;
        UINT templ;
        std::function<void(CModalDriver &)> act;
        INT_PTR expected;
    } cases[] = {
        {"OK button", 100, [](CModalDriver &d) { d.PressOK(); }, IDOK},
        {"Cancel button", 100, [](CModalDriver &d) { d.PressCancel(); }, IDCANCEL},
        {"Escape", 100, [](CModalDriver &d) { d.Key(VK_ESCAPE); }, IDCANCEL},
        {"Escape without a Cancel button", 200, [](CModalDriver &d) { d.Key(VK_ESCAPE); }, IDCANCEL},
        {"Enter presses the default button", 100, [](CModalDriver &d) { d.Key(VK_RETURN); }, IDOK},
        {"Enter without a default button is OK", 200, [](CModalDriver &d) { d.Key(VK_RETURN); }, IDOK},
    };
    for (const Case &c : cases) {
        // One script is queued per case, just before the DoModal that uses it. Template 100 has a
        // Cancel button and a default button, and 200 has neither, as the case names state.
        AfxTestExpectModal(c.templ, c.act);
        CDialog dlg(c.templ);
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
    }
}

namespace {
// Dialog where button 22 reaches OnDetails through the message map and does not end the dialog.
class CDefaultButtonDialog : public CLoggingDialog {
public:
    CDefaultButtonDialog() : CLoggingDialog(100) {}
    void OnDetails() { ++details; }
    int details = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDefaultButtonDialog, CLoggingDialog)
    ON_BN_CLICKED(22, OnDetails)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DoModalTest, EnterOnAFocusedPushButtonPressesThatButton)
{
    CDefaultButtonDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &d) {
        // With a push button focused, Enter presses that button rather than the default, so the
        // dialog stays open.
        d.Item(22)->SetFocus();
        d.Key(VK_RETURN);
        EXPECT_EQ(dlg.details, 1);
        EXPECT_FALSE(dlg.IsEnding());
        // A disabled Cancel button keeps Escape from closing.
        d.Item(IDCANCEL)->EnableWindow(FALSE);
        d.Key(VK_ESCAPE);
        EXPECT_FALSE(dlg.IsEnding());
        // SetDefID moves the default.
        d.Item(10)->SetFocus();
        dlg.SetDefID(22);
        d.Key(VK_RETURN);
        EXPECT_EQ(dlg.details, 2);
        dlg.SetDefID(IDOK);
        // With the default back on IDOK, Enter closes the dialog with the IDOK that DoModal is
        // expected to return.
        d.Key(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

namespace {
std::vector<std::string> g_failures;
void captureFailure(const char *m) { g_failures.push_back(m); }
// Sends script failures to g_failures for the lifetime of this object, so failures the test
// provokes are checked rather than failing it, and hands them back to the gtest reporter on
// destruction.
struct CaptureFailures {
    CaptureFailures()
    {
        g_failures.clear();
        AfxTestSetFailureReporter(&captureFailure);
    }
    ~CaptureFailures() { AfxTestSetFailureReporter(&AfxTestReportToGTest); }
};
}  // namespace

TEST_F(DoModalTest, ADialogWithoutAScriptFailsAtOnceAndEndsWithCancel)
{
    CaptureFailures capture;
    CDialog dlg(100);
    // Without a script, one failure naming the template is reported and the dialog ends with
    // IDCANCEL instead of waiting.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_NE(g_failures[0].find("without a script"), std::string::npos) << g_failures[0];
    EXPECT_NE(g_failures[0].find("template 100"), std::string::npos) << g_failures[0];
}

TEST_F(DoModalTest, AScriptThatLeavesTheDialogOpenFails)
{
    CaptureFailures capture;
    // The script returns while the dialog is still open, which counts as a failure; the dialog is
    // then ended with IDCANCEL.
    AfxTestExpectModal(100, [](CModalDriver &d) { d.Type(10, "abc"); });
    CDialog dlg(100);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_NE(g_failures[0].find("without closing"), std::string::npos) << g_failures[0];
}

namespace {
// Dialog whose button 22 runs a second modal dialog, template 200, from inside its own modal run.
class COuterDialog : public CDialog {
public:
    COuterDialog() : CDialog(100) {}
    void OnDetails()
    {
        CDialog inner(200);  // no parent: owned by the running modal window
        innerResult = inner.DoModal();
    }
    INT_PTR innerResult = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COuterDialog, CDialog)
    ON_BN_CLICKED(22, OnDetails)
END_MESSAGE_MAP()

class COwnerCheckDialog : public CDialog {
public:
    COwnerCheckDialog() : CDialog(200) {}
    BOOL OnInitDialog() override
    {
        // The owner is read before the base OnInitDialog runs, and it is kept for the test to
        // check after the dialog is gone.
        owner = GetOwner();
        return CDialog::OnInitDialog();
    }
    CWnd *owner = nullptr;
};
}  // namespace

TEST_F(DoModalTest, NestedDialogsRunTheirOwnScriptsAndOwnerIsTheModalWindow)
{
    COuterDialog outer;
    AfxTestExpectModal(100, [&](CModalDriver &d) {
        // The inner script is queued from inside the outer one, before the click that starts the
        // inner DoModal, so it is ready when that dialog looks for one.
        AfxTestExpectModal(200, [](CModalDriver &inner) {
            inner.Type(201, "inner");
            EXPECT_EQ(inner.Text(201), "inner");
            inner.Key(VK_ESCAPE);
        });
        d.Click(22);
        EXPECT_EQ(outer.innerResult, IDCANCEL);
        // The outer dialog goes on working after the inner one closed.
        d.Type(10, "outer");
        EXPECT_EQ(d.Text(10), "outer");
        d.PressOK();
    });
    EXPECT_EQ(outer.DoModal(), IDOK);

    CDialog host(100);
    COwnerCheckDialog probe;
    AfxTestExpectModal(100, [&](CModalDriver &d) {
        AfxTestExpectModal(200, [](CModalDriver &inner) { inner.PressOK(); });
        EXPECT_EQ(probe.DoModal(), IDOK);
        d.PressCancel();
    });
    EXPECT_EQ(host.DoModal(), IDCANCEL);
    EXPECT_EQ(probe.owner, &host);
}

// When a modal window ends, its owner is the active window again, as when the owner is a
// dialog that ends right after it (a window opened from a dialog that then closes): the
// keyboard goes on to the window below, not nowhere.
TEST_F(DoModalTest, WhenAModalWindowEndsItsOwnerIsActiveAgain)
{
    auto top = std::make_unique<QWidget>();
    CWnd topWnd;
    // A plain top-level widget attached to a CWnd serves as the active window beneath the host. It
    // is detached at the end, while top still owns the widget.
    ASSERT_TRUE(topWnd.Attach(top.get()));
    top->show();
    top->activateWindow();
    // Events are processed so that activation has happened before the active window is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), top.get());

    CDialog host(100);
    AfxTestExpectModal(100, [&](CModalDriver &d) {
        QApplication::processEvents();
        QWidget *hostWindow = host.GetWidget();
        EXPECT_EQ(QApplication::activeWindow(), hostWindow);
        CDialog inner(200);
        AfxTestExpectModal(200, [](CModalDriver &i) { i.PressOK(); });
        EXPECT_EQ(inner.DoModal(), IDOK);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), hostWindow) << "the inner dialog's owner";
        d.PressCancel();
    });
    EXPECT_EQ(host.DoModal(), IDCANCEL);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), top.get()) << "the host's owner";
    topWnd.Detach();
}

TEST_F(DoModalTest, ScriptsKeyedByClassComeBeforeTemplateNumbers)
{
    // Both scripts could match a COwnerCheckDialog, since it uses template 200. The class script
    // is taken for it, and the template script is left for the plain CDialog after it.
    AfxTestExpectModal(200, [](CModalDriver &d) { d.Key(VK_ESCAPE); });
    AfxTestExpectModal<COwnerCheckDialog>([](CModalDriver &d, COwnerCheckDialog &dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), 200u);
        d.PressOK();
    });
    COwnerCheckDialog first;
    EXPECT_EQ(first.DoModal(), IDOK);  // the class script
    CDialog second(200);
    EXPECT_EQ(second.DoModal(), IDCANCEL);  // the template script
}

TEST_F(DoModalTest, TheSameDialogObjectRunsAgain)
{
    CDialog dlg(200);
    for (int i = 0; i < 3; ++i) {
        AfxTestExpectModal(200, [i](CModalDriver &d) {
            // Every DoModal makes a fresh window, so the "x" typed on an earlier run is gone.
            EXPECT_EQ(d.Text(201), "");  // a fresh window each time
            d.Type(201, "x");
            if (i == 1)
                d.PressOK();
            else
                d.Key(VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), i == 1 ? IDOK : IDCANCEL);
    }
}

TEST_F(DoModalTest, WaitCursorIsSuspendedWhileTheDialogRuns)
{
    // The wait cursor is shown for this object's scope; DoModal hides it while the dialog runs and
    // restores it once the dialog returns.
    CWaitCursor wait;
    ASSERT_TRUE(AfxIsWaitCursorShown());
    bool shownInside = true;
    AfxTestExpectModal(200, [&](CModalDriver &d) {
        shownInside = AfxIsWaitCursorShown();
        d.PressOK();
    });
    CDialog dlg(200);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(shownInside);
    EXPECT_TRUE(AfxIsWaitCursorShown());
}

namespace {
class CSplashDialog : public CDialog {
public:
    CSplashDialog() : CDialog(200) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Timer 1 fires every 1000 ms on the virtual clock. The second tick ends the dialog.
        SetTimer(1, 1000);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        ticks.push_back(id);
        if (ticks.size() == 2)
            EndDialog(IDOK);
    }
    std::vector<UINT_PTR> ticks;
};
}  // namespace

TEST_F(DoModalTest, TimersOfADialogRunOnTheVirtualClockUntilItCloses)
{
    CVirtualClock clock;
    CSplashDialog dlg;
    AfxTestExpectModal(200, [&](CModalDriver &) {
        // 999 ms is one short of the first tick.
        clock.Advance(999);
        EXPECT_TRUE(dlg.ticks.empty());
        clock.Advance(1001);  // two ticks: the dialog ends itself
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.ticks, (std::vector<UINT_PTR>{1, 1}));
    // The timer died with the window, so advancing 5000 ms more adds no ticks.
    EXPECT_EQ(clock.ActiveTimers(), 0);  // killed with the window
    clock.Advance(5000);
    EXPECT_EQ(dlg.ticks.size(), 2u);
}

namespace {
// Windows that end themselves on their own timer, as the splash does: a dialog, and a page
// that ends its sheet.
class CTimedDialog : public CDialog {
public:
    CTimedDialog() : CDialog(200) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 20);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override
    {
        // The timer is killed before ending, so exactly one tick closes the window, as the ticks
        // == 1 checks expect.
        KillTimer(1);
        ++ticks;
        EndDialog(IDOK);
    }
    int ticks = 0;
};
class CTimedPage : public CPropertyPage {
public:
    CTimedPage() : CPropertyPage(300) {}
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        SetTimer(1, 20);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override
    {
        KillTimer(1);
        ++ticks;
        // The page ends the sheet that holds it, not the page itself.
        GetSheet()->EndDialog(IDOK);
    }
    int ticks = 0;
};

// A program that is no test has no scripts' hook.
struct WithoutModalScripts {
    // The hook is saved by the member initializer before the constructor body clears it, and it is
    // put back on destruction.
    AFX_MODAL_TEST_HOOK saved = AfxGetModalTestHook();
    WithoutModalScripts() { AfxSetModalTestHook(nullptr); }
    ~WithoutModalScripts() { AfxSetModalTestHook(saved); }
};
}  // namespace

TEST_F(DoModalTest, WithoutTheScriptHookAModalWindowRunsItsOwnLoopOnAnyPlatform)
{
    // The tests' platform as well: a program started on it shows its windows as anywhere.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    // With no hook, DoModal runs its own event loop, and the 20 ms timers are what end each
    // window.
    WithoutModalScripts plain;
    {
        CTimedDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK) << "a dialog";
        EXPECT_EQ(dlg.ticks, 1) << "a dialog";
    }
    {
        CTimedPage page;
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        EXPECT_EQ(sheet.DoModal(), IDOK) << "a sheet";
        EXPECT_EQ(page.ticks, 1) << "a sheet";
    }
}

namespace {
class CNextCtlDialog : public CDialog {
public:
    CNextCtlDialog() : CDialog(100) {}
    void OnDetails()
    {
        SetDlgItemText(11, "5");
        // With TRUE as lParam, wParam is the handle of the control to focus. Moving the focus into
        // the edit this way selects its text, so the "7" typed next replaces the "5".
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(11)->GetSafeHwnd()), TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNextCtlDialog, CDialog)
    ON_BN_CLICKED(22, OnDetails)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DoModalTest, NextDialogControlMovesTheFocusAndSelectsTheText)
{
    CNextCtlDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        m.Click(22);
        EXPECT_EQ(m.FocusID(), 11);
        m.TypeKeys("7");  // replaces the selected text
        EXPECT_EQ(m.Text(11), "7");
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(DoModalTest, AScriptThatThrowsFailsAndTheDialogEnds)
{
    CaptureFailures capture;
    // The exception is caught and reported as "threw:" plus its message, and the dialog still
    // ends, with IDCANCEL.
    AfxTestExpectModal(200, [](CModalDriver &) { throw std::runtime_error("boom"); });
    CDialog dlg(200);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(g_failures.empty());
    EXPECT_NE(g_failures[0].find("threw: boom"), std::string::npos) << g_failures[0];
}
