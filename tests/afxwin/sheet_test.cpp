// Property sheets: pages made when first shown, their creation order, OK = OnKillActive of the
// current page then OnApply of every made page in page order (the first FALSE keeps the sheet
// open), Apply/Help button, SetActivePage, RemovePage, SetModified, CancelToClose, EndDialog
// from OnInitDialog, running the same sheet again, and the page's keys before the sheet's.
#include "dlgtest_support.h"

#include <QApplication>
#include <QTabBar>
#include <QWidget>

#include <memory>

namespace {

// Shared log that every CLogPage appends to, so a test can compare the exact order of callbacks
// across all pages. The fixture clears it, and tests clear it again just before the step they
// check.
std::vector<std::string> g_sheetLog;

// Page that writes each sheet callback into g_sheetLog as "<callback> <name>". The public fields
// let a test choose what OnKillActive, OnApply and OnQueryCancel return, end the sheet during
// init, or stop input before it reaches the page.
class CLogPage : public CPropertyPage {
public:
    CLogPage(UINT id, const char *name) : CPropertyPage(id), m_name(name) {}
    // Logs before calling the base, so "init" always comes before the "active" that follows it. A
    // nonzero endInInit ends the whole sheet from inside the page's init, and that value becomes
    // DoModal's result.
    BOOL OnInitDialog() override
    {
        g_sheetLog.push_back("init " + m_name);
        CPropertyPage::OnInitDialog();
        if (endInInit)
            GetSheet()->EndDialog(endInInit);
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        g_sheetLog.push_back("active " + m_name);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        g_sheetLog.push_back("kill " + m_name);
        // Short-circuit: when killResult is FALSE the base OnKillActive is not called. The FALSE
        // keeps the page shown and stops OK.
        return killResult && CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        g_sheetLog.push_back("apply " + m_name);
        // Returns the test's value without calling the base. A FALSE here is what keeps the sheet
        // open in TheFirstFalseKeepsTheSheetOpen.
        return applyResult;
    }
    void OnReset() override { g_sheetLog.push_back("reset " + m_name); }
    // FALSE refuses Cancel, so Escape leaves the sheet running.
    BOOL OnQueryCancel() override { return queryCancel; }
    void OnDestroy() override { g_sheetLog.push_back("destroy " + m_name); }
    // Returning TRUE marks the message as handled, so it reaches neither the page's controls nor
    // the sheet's own key handling. Each stopped message adds one to swallowed.
    BOOL PreTranslateMessage(MSG *pMsg) override
    {
        // A read-only page: clicks and keys but Tab do not reach its controls.
        if (readOnly && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK ||
                         (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_TAB))) {
            ++swallowed;
            return TRUE;
        }
        return CPropertyPage::PreTranslateMessage(pMsg);
    }
    std::string m_name;
    BOOL killResult = TRUE;
    BOOL applyResult = TRUE;
    BOOL queryCancel = TRUE;
    // Zero means do not end. Any other value is passed to EndDialog and comes back from DoModal.
    int endInInit = 0;
    bool readOnly = false;
    // Never reset by the class, so it counts across the whole run.
    int swallowed = 0;
};

// Sheet that gives its Apply button the ID 157 and the text "Help" after the base init. It counts
// F1 help requests in help and clicks on that button in helpButton.
class CHelpSheet : public CPropertySheet {
public:
    CHelpSheet() : CPropertySheet("Sheet") {}
    BOOL OnInitDialog() override
    {
        // The Apply button is looked up only after the base init has run. The lookup is guarded,
        // so a sheet without that button skips the renumbering.
        CPropertySheet::OnInitDialog();
        // As the system's sheet base does: Apply becomes Help.
        if (CWnd *apply = GetDlgItem(ID_APPLY_NOW)) {
            // After renumbering, GetDlgItem(ID_APPLY_NOW) finds nothing, and clicks send command
            // 157 through the message map below.
            apply->SetDlgCtrlID(157);
            apply->SetWindowText("Help");
            apply->EnableWindow(TRUE);
        }
        return TRUE;
    }
    BOOL OnHelpInfo(HELPINFO *) override
    {
        ++help;
        return TRUE;
    }
    // Reached through ON_COMMAND(157), not through OnHelpInfo, so a button click and F1 are
    // counted apart.
    void OnHelpButton() { ++helpButton; }
    int help = 0;
    int helpButton = 0;
    DECLARE_MESSAGE_MAP()
};
// Maps command 157 to OnHelpButton. Other commands fall through to CPropertySheet's map.
BEGIN_MESSAGE_MAP(CHelpSheet, CPropertySheet)
    ON_COMMAND(157, OnHelpButton)
END_MESSAGE_MAP()

struct SheetTest : DialogFixture {
    // Three pages with template IDs 300, 310 and 320. Their names "0", "1" and "2" appear in the
    // log, and the tests address page 0's controls as 301 and 302.
    CLogPage p0{300, "0"}, p1{310, "1"}, p2{320, "2"};
    CPropertySheet sheet{"Sheet"};
    // Clears the log left by earlier tests and adds the pages at indexes 0, 1 and 2. No page is
    // made here.
    SheetTest()
    {
        g_sheetLog.clear();
        sheet.AddPage(&p0);
        sheet.AddPage(&p1);
        sheet.AddPage(&p2);
    }
};

}  // namespace

TEST_F(SheetTest, OkAppliesOnlyTheMadePagesInPageOrder)
{
    // The script runs inside the sheet's modal loop once DoModal shows the sheet. It is therefore
    // registered before DoModal is called.
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        EXPECT_EQ(m.Text(IDOK), "OK");
        EXPECT_EQ(m.Text(ID_APPLY_NOW), "&Apply");
        // Page 1 is never shown, so it is never made. The expected log has no "init 1", and OK
        // applies only pages 0 and 2.
        m.ClickTab(2);
        EXPECT_EQ(s.GetActiveIndex(), 2);
        m.PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Leaving page 0 kills it before page 2 is made. OK kills the current page 2, then applies the
    // made pages in index order, then destroys them.
    EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"init 0", "active 0", "kill 0", "init 2", "active 2", "kill 2", "apply 0",
                                               "apply 2", "destroy 0", "destroy 2"}));
    EXPECT_EQ(sheet.GetCreationOrder(), (std::vector<CPropertyPage *>{&p0, &p2}));
}

TEST_F(SheetTest, TheFirstFalseKeepsTheSheetOpen)
{
    // Page 0 refuses to apply from the start. Once tab 1 is clicked, pages 0 and 1 both exist.
    p0.applyResult = FALSE;
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        m.ClickTab(1);
        g_sheetLog.clear();
        m.PressOK();
        // The kill of the current page 1 passes. Page 0's apply returns FALSE, so page 1 is not
        // applied and page 0 is activated again.
        EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"kill 1", "apply 0", "active 0"}));
        EXPECT_FALSE(s.IsEnding());
        EXPECT_EQ(s.GetActiveIndex(), 0);  // the page that refused is shown
        p0.applyResult = TRUE;
        g_sheetLog.clear();
        // Enter acts as OK. Page 0 is now current, so it is killed, and both made pages apply in
        // order.
        m.Key(VK_RETURN);
        EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"kill 0", "apply 0", "apply 1"}));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetTest, KillActiveFalseKeepsThePageAndStopsOk)
{
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        // Set only after page 0 is already active. From here on, a tab click, SetActivePage(2) and
        // OK all leave page 0 shown.
        p0.killResult = FALSE;
        m.ClickTab(1);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        // FALSE because page 0's kill refused the switch.
        EXPECT_FALSE(s.SetActivePage(2));
        g_sheetLog.clear();
        m.PressOK();
        // OK stops at the kill, so no page is applied.
        EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"kill 0"}));
        EXPECT_FALSE(s.IsEnding());
        p0.killResult = TRUE;
        // Switching by page pointer makes page 2 and shows it.
        EXPECT_TRUE(s.SetActivePage(&p2));
        m.Key(VK_TAB, false, true);  // Ctrl+Tab: the next page, round to the first
        EXPECT_EQ(s.GetActiveIndex(), 0);
        // With both flags set the move goes backward: from page 0 it wraps to the last page, 2.
        m.Key(VK_TAB, true, true);
        EXPECT_EQ(s.GetActiveIndex(), 2);
        m.PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Page 1 was never made, because every switch toward it was refused or went past it.
    EXPECT_EQ(sheet.GetCreationOrder(), (std::vector<CPropertyPage *>{&p0, &p2}));
}

TEST_F(SheetTest, CancelResetsTheMadePagesUnlessThePageRefuses)
{
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        p0.queryCancel = FALSE;
        m.Key(VK_ESCAPE);
        EXPECT_FALSE(s.IsEnding());
        p0.queryCancel = TRUE;
        g_sheetLog.clear();
        m.PressCancel();
        // Only page 0 was made, so only it is reset. No kill or apply runs on Cancel.
        EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"reset 0"}));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, StartPageRemovePageAndTheStartPageOnly)
{
    // Called before DoModal, so it chooses the start page. Page 1 is made first, and pages 0 and 2
    // wait until they are shown.
    sheet.SetActivePage(1);
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        EXPECT_EQ(s.GetActivePage(), &p1);
        // Removing the shown page destroys it at once ("destroy 1" follows "active 1" with no
        // kill). The next page, 2, is then made.
        s.RemovePage(&p1);  // the shown page: its neighbour takes its place
        EXPECT_EQ(s.GetPageCount(), 2);
        EXPECT_EQ(s.GetActivePage(), &p2);
        EXPECT_EQ(s.GetPageIndex(&p1), -1);
        m.ClickTab(0);
        EXPECT_EQ(s.GetActivePage(), &p0);
        m.PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // OK kills page 0 and applies pages 0 then 2, in page order, although page 2 was made first.
    EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"init 1", "active 1", "destroy 1", "init 2", "active 2", "kill 2",
                                               "init 0", "active 0", "kill 0", "apply 0", "apply 2", "destroy 2",
                                               "destroy 0"}));  // pages go in the order they were made
    // The removed page 1 is dropped from the creation order.
    EXPECT_EQ(sheet.GetCreationOrder(), (std::vector<CPropertyPage *>{&p2, &p0}));
}

TEST_F(SheetTest, ApplyButtonModifiedAndCancelToClose)
{
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        CWnd *apply = s.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        // Apply starts disabled. SetModified on a page enables it.
        EXPECT_FALSE(m.Enabled(ID_APPLY_NOW));
        p0.SetModified();
        EXPECT_TRUE(m.Enabled(ID_APPLY_NOW));
        g_sheetLog.clear();
        m.Click(ID_APPLY_NOW);  // applies and stays open
        // Apply runs the same kill and apply as OK, here on the only made page, 0. It then
        // activates page 0 again and disables Apply.
        EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"kill 0", "apply 0", "active 0"}));
        EXPECT_FALSE(s.IsEnding());
        EXPECT_FALSE(m.Enabled(ID_APPLY_NOW));
        // OK now reads "Close" and Cancel is disabled.
        s.CancelToClose();
        EXPECT_EQ(m.Text(IDOK), "Close");
        EXPECT_FALSE(m.Enabled(IDCANCEL));
        m.Key(VK_ESCAPE);  // Cancel is disabled: nothing happens
        EXPECT_FALSE(s.IsEnding());
        m.PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetTest, EndDialogFromAPageInitEndsTheSheetBeforeItShows)
{
    // Page 0 ends the sheet during its own init. It is still activated, then destroyed with no
    // kill or apply.
    p0.endInInit = 77;
    EXPECT_EQ(sheet.DoModal(), 77);  // no script needed: it never runs its loop
    EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"init 0", "active 0", "destroy 0"}));
}

TEST_F(SheetTest, TheSameSheetRunsAgainWithFreshPages)
{
    // Each run shows pages 0 and 1 and presses OK. The creation order starts over every time, so
    // the second run makes page 0 again.
    for (int run = 0; run < 2; ++run) {
        g_sheetLog.clear();
        AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &) {
            // run is captured by reference and read while the script runs inside DoModal. Either
            // word is typed into page 0's control 301.
            m.Type(301, run ? "second" : "first");
            m.ClickTab(1);
            m.PressOK();
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(sheet.GetCreationOrder(), (std::vector<CPropertyPage *>{&p0, &p1}));
        EXPECT_EQ(g_sheetLog.front(), "init 0");
        // After DoModal the page has no window, so the same object can be made again on the next
        // run.
        EXPECT_EQ(p0.GetSafeHwnd(), nullptr);
    }
}

TEST_F(SheetTest, PageKeysComeBeforeTheSheetKeys)
{
    // With readOnly set, page 0's PreTranslateMessage stops clicks and Escape before the sheet
    // sees them.
    p0.readOnly = true;
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        m.Click(302);  // the page's check box: swallowed
        EXPECT_EQ(m.Checked(302), 0);
        m.Key(VK_ESCAPE);  // swallowed by the page before the sheet's Escape
        EXPECT_FALSE(s.IsEnding());
        // One click and one Escape make 2.
        EXPECT_EQ(p0.swallowed, 2);
        m.DoubleClick(302);  // a press and a double-click message, as in Windows
        // The double-click adds two more, for 4.
        EXPECT_EQ(p0.swallowed, 4);
        m.Key(VK_TAB);  // Tab still moves
        EXPECT_EQ(p0.swallowed, 4);
        p0.readOnly = false;
        // With readOnly cleared the click reaches the check box, and Escape ends the sheet with
        // IDCANCEL.
        m.Click(302);
        EXPECT_EQ(m.Checked(302), 1);
        m.Key(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, ApplyRenumberedToHelpAndF1GoesToTheSheet)
{
    // Uses the fixture's pages. The fixture's own sheet is not run in this test.
    CHelpSheet hs;
    hs.AddPage(&p0);
    hs.AddPage(&p1);
    AfxTestExpectModal<CHelpSheet>([&](CModalDriver &m, CHelpSheet &s) {
        EXPECT_EQ(s.GetDlgItem(ID_APPLY_NOW), nullptr);
        EXPECT_EQ(m.Text(157), "Help");
        EXPECT_TRUE(m.Enabled(157));
        m.Click(157);
        EXPECT_EQ(s.helpButton, 1);
        m.Click(301);
        // F1 after clicking page 0's control 301, and F1 again on page 1, both reach the sheet's
        // OnHelpInfo, giving 2.
        m.Key(VK_F1);
        m.ClickTab(1);
        m.Key(VK_F1);
        EXPECT_EQ(s.help, 2);
        p0.SetModified();  // no Apply button any more: nothing to enable
        m.PressOK();
    });
    EXPECT_EQ(hs.DoModal(), IDOK);
}

namespace {
// What the window manager is told of a modal window: a fixed size (so it cannot be maximized
// into an empty screen), a close button, and no minimize or maximize button.
void ExpectFixedWithCloseOnly(QWidget *w, const char *what)
{
    // ASSERT returns only from this helper, so the calling test goes on. The what argument names
    // the window in any failure.
    ASSERT_NE(w, nullptr) << what;
    const QSize size = w->size();
    // The minimum and maximum both equal the current size, so the window cannot be resized.
    EXPECT_EQ(w->minimumSize(), size) << what;
    EXPECT_EQ(w->maximumSize(), size) << what;
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint) << what;
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << what;
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << what;
}
}  // namespace

TEST_F(SheetTest, DialogsAndSheetsAreFixedSizeWithACloseButtonOnly)
{
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        ExpectFixedWithCloseOnly(s.GetWidget(), "sheet");
        m.PressCancel();
    });
    sheet.DoModal();
    // A plain dialog from template 100, checked the same way. Its script is keyed by template ID
    // rather than by class.
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        ExpectFixedWithCloseOnly(dlg.GetWidget(), "dialog");
        // Moving it to another size keeps it fixed at that size.
        const QSize larger = dlg.GetWidget()->size() + QSize(40, 30);
        dlg.MoveWindow(10, 10, larger.width(), larger.height());
        EXPECT_EQ(dlg.GetWidget()->size(), larger);
        // The maximum follows the new size as well: from 300 by 200 pixels it becomes 340 by 230.
        EXPECT_EQ(dlg.GetWidget()->maximumSize(), larger);
        m.PressCancel();
    });
    dlg.DoModal();
}

TEST_F(SheetTest, EveryTabOfAWideTabRowIsInViewAndCanBeClicked)
{
    // Seven pages whose tab texts together are far wider than the pages.
    std::vector<std::unique_ptr<CLogPage>> pages;
    CPropertySheet wide("Wide");
    for (int i = 0; i < 7; ++i) {
        // All seven pages use template 300 under different names. PSP_USETITLE makes the sheet
        // take each tab's text from pszTitle.
        pages.push_back(std::make_unique<CLogPage>(300, std::to_string(i).c_str()));
        pages.back()->m_psp.dwFlags |= PSP_USETITLE;
        pages.back()->m_psp.pszTitle = ("A rather long tab text " + std::to_string(i)).c_str();
        wide.AddPage(pages.back().get());
    }
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        // The sheet's first QTabBar child. Each tab must fit within pixels 0 to width-1 of the
        // bar, and the bar must fit within the sheet.
        auto *tb = s.GetWidget()->findChild<QTabBar *>();
        ASSERT_NE(tb, nullptr);
        for (int i = 0; i < tb->count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(tb->tabRect(i).left(), 0);
            EXPECT_LE(tb->tabRect(i).right(), tb->width() - 1) << "the tab lies inside the row";
        }
        const QRect inside = s.GetWidget()->rect();
        EXPECT_TRUE(inside.contains(tb->geometry())) << "the row lies inside the sheet";
        // The last tab, index 6, must still be clickable and show page 6.
        m.ClickTab(6);
        EXPECT_EQ(s.GetActiveIndex(), 6);
        m.PressCancel();
    });
    wide.DoModal();
}

// A sheet run from a dialog gives the activation back to the dialog when it ends.
TEST_F(SheetTest, WhenTheSheetEndsTheDialogThatOpenedItIsActiveAgain)
{
    CDialog host(100);
    AfxTestExpectModal(100, [&](CModalDriver &d) {
        // The sheet runs as a modal loop nested inside the host dialog's script. It is ended with
        // Cancel before activation is checked.
        AfxTestExpectModal<CPropertySheet>([](CModalDriver &m, CPropertySheet &) { m.PressCancel(); });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        // Lets queued activation events run before reading the active window.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), host.GetWidget());
        d.PressCancel();
    });
    EXPECT_EQ(host.DoModal(), IDCANCEL);
}
