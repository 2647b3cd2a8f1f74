// Application, document template, document/views and frame: command routing and the
// update-UI rules, menus, context menus, toolbar, accelerators, status bar, splitter, and
// the start-up path where InitInstance fails.
#include "afxctl.h"
#include "afxframe.h"
#include "afxseams.h"
#include "ctrl_helpers.h"

#include <QAccessible>
#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QTreeWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeView>
#include <QSplitterHandle>
#include <QHeaderView>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <QDialog>
#include <csignal>

namespace {

// Command ids, each placed to test one step of routing or the update rules. The menu, toolbar and
// accelerator scripts below use the same numbers.
enum : UINT {
    ID_VIEWONLY = 32801,     // handled by the tree view
    ID_DOCANDFRAME = 32802,  // handled by the document and the frame
    ID_FRAMEANDAPP = 32803,  // handled by the frame and the application
    ID_APPONLY = 32804,      // handled by the application
    ID_RULE_OFF = 32805,     // handler, and a rule that disables it
    ID_NO_HANDLER = 32806,   // no handler, no rule
    ID_RULE_ONLY = 32807,    // a rule that enables and checks, no handler
    ID_LISTCMD = 32808,      // handled by the list view
    ID_RADIO = 32809,        // the frame's, with a radio mark (a view mode)
    ID_COMBO = 32774,
};

// Every handler appends a tag here. Tests clear the log and compare exact sequences, so the order
// of routing shows as the order of entries.
std::vector<std::string> g_log;

// Menu 128 is the frame's bar, with File and Edit popups. Rule is GRAYED in the script, so only
// its update rule can enable it.
const char kFrameMenu[] = R"(128 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open\tCtrl+O",   32801
        MENUITEM "&Both",           32802
        MENUITEM SEPARATOR
        MENUITEM "E&xit",           57665
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "Off",             32805
        MENUITEM "None",            32806
        MENUITEM "Rule",            32807, GRAYED
        MENUITEM "App",             32804
    END
END
)";

// Menu 189 has one popup that mixes the list view's command with one that nothing handles.
const char kContextMenu[] = R"(189 MENU
BEGIN
    POPUP "Context"
    BEGIN
        MENUITEM "List",            32808
        MENUITEM "None",            32806
    END
END
)";

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
    DECLARE_MESSAGE_MAP()
public:
    // alive counts live instances, so tests can prove that documents are deleted along with their
    // frames.
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }
    BOOL OnNewDocument() override
    {
        g_log.push_back("doc:new");
        return CDocument::OnNewDocument();
    }
    void OnBoth() { g_log.push_back("doc:32802"); }
    static int alive;
};
int TestDoc::alive = 0;
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_DOCANDFRAME, OnBoth)
END_MESSAGE_MAP()

class TestTreeView : public CTreeView {
    DECLARE_DYNCREATE(TestTreeView)
    DECLARE_MESSAGE_MAP()
public:
    void OnInitialUpdate() override
    {
        g_log.push_back("tree:init");
        CTreeView::OnInitialUpdate();
    }
    // Logs the hint to show which views an UpdateAllViews reached and with what value.
    void OnUpdate(CView *, LPARAM lHint, CObject *) override { g_log.push_back("tree:update " + std::to_string(lHint)); }
    void OnViewOnly() { g_log.push_back("view:32801"); }
    void OnRuleOff() { g_log.push_back("view:32805"); }
    // Disables ID_RULE_OFF even though this view handles it, because the rule decides over the
    // handler.
    void OnUpdateRuleOff(CCmdUI *ui) { ui->Enable(FALSE); }
    void OnUpdateRuleOnly(CCmdUI *ui)
    {
        ui->Enable(TRUE);
        ui->SetCheck(1);
    }
    void OnSelChanged(NMHDR *, LRESULT *) { g_log.push_back("tree:selchanged"); }
    // Logs the right press so a test can show that it reached the view after the control handled
    // it.
    void OnRButtonDown(UINT, CPoint) override { g_log.push_back("tree:rbutton"); }
};
IMPLEMENT_DYNCREATE(TestTreeView, CTreeView)
BEGIN_MESSAGE_MAP(TestTreeView, CTreeView)
    ON_COMMAND(ID_VIEWONLY, OnViewOnly)
    ON_COMMAND(ID_RULE_OFF, OnRuleOff)
    ON_UPDATE_COMMAND_UI(ID_RULE_OFF, OnUpdateRuleOff)
    ON_UPDATE_COMMAND_UI(ID_RULE_ONLY, OnUpdateRuleOnly)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

class TestListView : public CListView {
    DECLARE_DYNCREATE(TestListView)
    DECLARE_MESSAGE_MAP()
public:
    void OnInitialUpdate() override
    {
        g_log.push_back("list:init");
        CListView::OnInitialUpdate();
    }
    void OnUpdate(CView *, LPARAM lHint, CObject *) override { g_log.push_back("list:update " + std::to_string(lHint)); }
    void OnListCmd() { g_log.push_back("list:32808"); }
    void OnItemChanged(NMHDR *, LRESULT *) { g_log.push_back("list:itemchanged"); }
};
IMPLEMENT_DYNCREATE(TestListView, CListView)
BEGIN_MESSAGE_MAP(TestListView, CListView)
    ON_COMMAND(ID_LISTCMD, OnListCmd)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
    DECLARE_MESSAGE_MAP()
public:
    TestFrame() { ++alive; }
    ~TestFrame() override { --alive; }
    // Creates a status bar with two panes, then the toolbar. A toolbar that fails to create or
    // load is left out without failing the frame, but a combo box that fails to create does fail
    // it.
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 2)) return -1;
        if (m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                  CRect(0, 0, 0, 0), UINT(-1)) &&
            m_wndToolBar.LoadToolBar(181)) {
            // Turns toolbar slot 2, the second separator in the fixture's toolbar, into a 100 wide
            // separator carrying ID_COMBO, which makes room for the combo box.
            m_wndToolBar.SetButtonInfo(2, ID_COMBO, TBBS_SEPARATOR, 100);
            CRect r;
            m_wndToolBar.GetItemRect(2, &r);
            // The combo takes the slot's horizontal span, its top at 3 and a height of 100.
            r.top = 3;
            r.bottom = 103;
            if (!m_combo.Create(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | CBS_DROPDOWN, r,
                                &m_wndToolBar, ID_COMBO))
                return -1;
        }
        return 0;
    }
    // One row and two columns. The tree starts 175 wide, and the list, given no width, takes the
    // rest. Both views are made with pContext, so they share its document.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext *pContext) override
    {
        if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
        if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(TestTreeView), CSize(175, 50), pContext) ||
            !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(TestListView), CSize(0, 0), pContext))
            return FALSE;
        // Makes the tree the active view, which is the first stop on the command route.
        m_wndSplitter.SetActivePane(0, 0);
        return TRUE;
    }
    void OnBoth() { g_log.push_back("frame:32802"); }
    void OnFrameApp() { g_log.push_back("frame:32803"); }
    void OnComboEditChange() { g_log.push_back("frame:combo editchange"); }
    // Flips the bar's visibility and lays the frame out again so the client area takes the freed
    // space.
    void OnToolbar()
    {
        m_wndToolBar.ShowWindow(m_wndToolBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
        RecalcLayout();
    }
    void OnUpdateToolbar(CCmdUI *ui) { ui->SetCheck(m_wndToolBar.IsWindowVisible()); }

    CToolBar m_wndToolBar;
    void OnRadio() {}
    // The radio mark makes the toolbar expose the button as a radio button to screen readers.
    void OnUpdateRadio(CCmdUI *ui) { ui->SetRadio(TRUE); }
    CStatusBar m_wndStatusBar;
    CSplitterWnd m_wndSplitter;
    CComboBox m_combo;
    static int alive;
};
int TestFrame::alive = 0;
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(ID_DOCANDFRAME, OnBoth)
    ON_COMMAND(ID_FRAMEANDAPP, OnFrameApp)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateToolbar)
    ON_COMMAND(ID_RADIO, OnRadio)
    ON_UPDATE_COMMAND_UI(ID_RADIO, OnUpdateRadio)
    ON_CBN_EDITCHANGE(ID_COMBO, OnComboEditChange)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    // Builds one document and its frame through the template, shows them and makes the frame the
    // main window. onInit, when set, replaces initResult as the return value and can run code
    // before the main loop.
    BOOL InitInstance() override
    {
        g_log.push_back("app:init");
        pTemplate = new CMultiDocTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestTreeView));
        AddDocTemplate(pTemplate);
        CDocument *doc = pTemplate->CreateNewDocument();
        // No frame is made without a document. Either failing makes InitInstance return FALSE
        // before m_pMainWnd is set.
        CFrameWnd *frame = doc ? pTemplate->CreateNewFrame(doc, nullptr) : nullptr;
        if (!frame) return FALSE;
        pTemplate->InitialUpdateFrame(frame, doc, TRUE);
        m_pMainWnd = frame;
        if (onInit) return onInit(this);
        return initResult;
    }
    int ExitInstance() override
    {
        g_log.push_back("app:exit");
        CWinApp::ExitInstance();
        // 7 lets tests tell that the exit code came through ExitInstance.
        return 7;
    }
    void OnFrameApp() { g_log.push_back("app:32803"); }
    void OnAppOnly() { g_log.push_back("app:32804"); }
    CMultiDocTemplate *pTemplate = nullptr;
    BOOL initResult = TRUE;
    std::function<BOOL(TestApp *)> onInit;
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)   // the framework's default handlers by name
    ON_COMMAND(ID_FRAMEANDAPP, OnFrameApp)
    ON_COMMAND(ID_APPONLY, OnAppOnly)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
public:
    // Each test starts with the resources the frame loads, then runs a full InitInstance, and
    // processes events so the window is up and laid out.
    void SetUp() override
    {
        g_log.clear();
        fx.SetBytes("MENU", 128, kFrameMenu);
        fx.SetBytes("MENU", 189, kContextMenu);
        // Toolbar 181 has six slots, two of them separators; the frame turns the second separator
        // into the combo's place.
        fx.SetBytes("TOOLBAR", 181, "181 TOOLBAR 16, 15\nBEGIN\n BUTTON 32801\n SEPARATOR\n SEPARATOR\n BUTTON 32805\n BUTTON 32806\n BUTTON 59392\nEND\n");
        // Ctrl+O runs 32801, F5 runs the disabled 32805, and Delete runs the list's 32808.
        fx.SetBytes("ACCELERATORS", 128, "128 ACCELERATORS\nBEGIN\n \"O\", 32801, VIRTKEY, CONTROL, NOINVERT\n VK_F5, 32805, VIRTKEY\n VK_DELETE, 32808, VIRTKEY\nEND\n");
        // The first part of the title string, up to the newline, becomes the window title.
        fx.SetString(128, "Test frame\n\nTest");
        // Command strings hold the status prompt, a newline, and then the tool tip.
        fx.SetString(32801, "Opens something\nOpen");
        fx.SetString(32774, "Type a name\nFind in List");
        fx.SetString(57345, "Ready");
        app.initResult = TRUE;
        ASSERT_TRUE(app.InitApplication());
        ASSERT_TRUE(app.InitInstance());
        frame = dynamic_cast<TestFrame *>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroying the main window must delete both the frame and its document. The popup hook
        // is cleared so a test's lambda does not outlive the test.
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        EXPECT_EQ(TestFrame::alive, 0);
        EXPECT_EQ(TestDoc::alive, 0);
        AfxSetPopupMenuHook(nullptr);
    }
    // dynamic_cast gives null when the pane is missing or of another class.
    TestTreeView *tree() { return dynamic_cast<TestTreeView *>(frame->m_wndSplitter.GetPane(0, 0)); }
    TestListView *list() { return dynamic_cast<TestListView *>(frame->m_wndSplitter.GetPane(0, 1)); }

    CResourceFixture fx;
    TestApp app;
    TestFrame *frame = nullptr;
};

TEST_F(FrameTest, TemplateMakesDocumentFrameSplitterAndViewsWithTheirFirstUpdate)
{
    ASSERT_NE(tree(), nullptr);
    ASSERT_NE(list(), nullptr);
    // Only the two cells that were made exist; column 2 and row 1 give null.
    EXPECT_EQ(frame->m_wndSplitter.GetPane(0, 2), nullptr);
    EXPECT_EQ(frame->m_wndSplitter.GetPane(1, 0), nullptr);
    EXPECT_EQ(tree()->GetDocument(), list()->GetDocument());
    EXPECT_NE(dynamic_cast<TestDoc *>(tree()->GetDocument()), nullptr);
    EXPECT_EQ(tree()->GetParentFrame(), frame);
    EXPECT_EQ(frame->GetActiveView(), tree());
    EXPECT_EQ(frame->GetActiveDocument(), tree()->GetDocument());
    EXPECT_EQ(frame->GetMainWindowWidget()->windowTitle(), QString("Test frame"));
    EXPECT_EQ(frame->GetMainWindowWidget()->centralWidget(), frame->m_wndSplitter.GetWidget());
    EXPECT_TRUE(frame->GetMainWindowWidget()->isVisible());
    // Both views got their first update, the tree first (pane order).
    std::vector<std::string> inits;
    // Keeps only the first-update entries; app:init also contains ":init" and is skipped.
    for (auto &s : g_log)
        if ((s.find(":init") != std::string::npos || s.find(":update") != std::string::npos) && s != "app:init")
            inits.push_back(s);
    EXPECT_EQ(inits, (std::vector<std::string>{"tree:init", "tree:update 0", "list:init", "list:update 0"}));
    // The tree pane starts 175 wide; the list takes the rest.
    int cur = 0, mn = 0;
    frame->m_wndSplitter.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 175);
    frame->m_wndSplitter.GetColumnInfo(1, cur, mn);
    EXPECT_GT(cur, 100);
}

TEST_F(FrameTest, UpdateAllViewsSkipsTheSender)
{
    g_log.clear();
    // A null sender reaches every view in the order they were added. With the tree as sender, only
    // the list is told.
    tree()->GetDocument()->UpdateAllViews(nullptr, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"tree:update 5", "list:update 5"}));
    g_log.clear();
    tree()->GetDocument()->UpdateAllViews(tree(), 6);
    EXPECT_EQ(g_log, (std::vector<std::string>{"list:update 6"}));
    POSITION pos = tree()->GetDocument()->GetFirstViewPosition();
    std::vector<CView *> views;
    while (pos) views.push_back(tree()->GetDocument()->GetNextView(pos));
    EXPECT_EQ(views, (std::vector<CView *>{tree(), list()}));
}

// The route goes view, document, frame, then application, and the first handler found wins, so
// each id with two handlers is logged once, by the earlier one.
TEST_F(FrameTest, CommandsRouteViewDocumentFrameApplication)
{
    struct Case {
        UINT id;
        const char *handledBy;
    } cases[] = {
        {ID_VIEWONLY, "view:32801"},
        {ID_DOCANDFRAME, "doc:32802"},     // the document comes before the frame
        {ID_FRAMEANDAPP, "frame:32803"},   // the frame before the application
        {ID_APPONLY, "app:32804"},
    };
    for (const Case &c : cases) {
        g_log.clear();
        EXPECT_TRUE(AfxTestRunCommand(frame, c.id)) << c.id;
        EXPECT_EQ(g_log, std::vector<std::string>{c.handledBy}) << c.id;
    }
    // Only the active view is on the route: with the list active, the tree's command is
    // no longer handled, and the list's is.
    frame->m_wndSplitter.SetActivePane(0, 1);
    EXPECT_EQ(frame->GetActiveView(), list());
    g_log.clear();
    // The tree still exists but is no longer on the route, so nothing handles its command.
    EXPECT_FALSE(AfxTestRunCommand(frame, ID_VIEWONLY));
    EXPECT_TRUE(AfxTestRunCommand(frame, ID_LISTCMD));
    EXPECT_EQ(g_log, std::vector<std::string>{"list:32808"});
}

TEST_F(FrameTest, UpdateUiRulesEnableAndCheck)
{
    // The rule and handler flags report what was found on the route. With no rule, a command is
    // enabled only when it has a handler.
    struct Case {
        UINT id;
        BOOL enabled;
        int check;
        BOOL rule, handler;
    } cases[] = {
        {ID_VIEWONLY, TRUE, 0, FALSE, TRUE},      // a handler and no rule: enabled
        {ID_RULE_OFF, FALSE, 0, TRUE, TRUE},      // the rule decides
        {ID_NO_HANDLER, FALSE, 0, FALSE, FALSE},  // nothing: disabled
        {ID_RULE_ONLY, TRUE, 1, TRUE, FALSE},     // the rule enables and checks
        {ID_APPONLY, TRUE, 0, FALSE, TRUE},       // the application's handler counts too
        {ID_VIEW_TOOLBAR, TRUE, 1, TRUE, TRUE},
    };
    for (const Case &c : cases) {
        AfxCommandState st = AfxTestCommandState(frame, c.id);
        EXPECT_EQ(st.bEnabled, c.enabled) << c.id;
        EXPECT_EQ(st.nCheck, c.check) << c.id;
        EXPECT_EQ(st.bHasUpdateRule, c.rule) << c.id;
        EXPECT_EQ(st.bHasHandler, c.handler) << c.id;
    }
    // A disabled command does not run, even when sent as a menu would.
    g_log.clear();
    EXPECT_FALSE(AfxTestRunCommand(frame, ID_RULE_OFF));
    // A raw WM_COMMAND, as a menu sends it, passes the same check and so logs nothing.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_RULE_OFF, 0), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(FrameTest, MenuOpeningRunsTheUpdatePassOnItsEntries)
{
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMainWindowWidget()->menuBar()->actions().size(), 2);
    // Opens popup 1, Edit, and runs the update pass over its entries, as opening it would.
    CMenu *edit = AfxTestOpenMenu(frame, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));      // rule: off
    EXPECT_EQ(edit->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));      // no handler
    // The rule clears the GRAYED mark from the script and checks the entry.
    EXPECT_EQ(edit->GetMenuState(2, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED), UINT(MF_CHECKED));   // rule: on, checked
    EXPECT_EQ(edit->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);                   // application's handler
    // The menu bar's Qt menu shows the same states once it is about to show.
    QMenu *qm = frame->GetMainWindowWidget()->menuBar()->actions()[1]->menu();
    // Emitting aboutToShow runs the same update pass on the Qt menu that opening it runs.
    emit qm->aboutToShow();
    ASSERT_EQ(qm->actions().size(), 4);
    EXPECT_FALSE(qm->actions()[0]->isEnabled());
    EXPECT_TRUE(qm->actions()[2]->isChecked());
    EXPECT_TRUE(qm->actions()[3]->isEnabled());
    g_log.clear();
    qm->actions()[3]->trigger();
    EXPECT_TRUE(g_log.empty()) << "the command arrives once the menu is done";
    // Processing events delivers the queued command to the application's handler.
    QApplication::processEvents();
    EXPECT_EQ(g_log, std::vector<std::string>{"app:32804"});
}

TEST_F(FrameTest, ExitChosenFromTheMenuBarClosesTheWindowAfterTheMenuIsDone)
{
    QMenu *file = frame->GetMainWindowWidget()->menuBar()->actions()[0]->menu();
    emit file->aboutToShow();
    QAction *exitAction = nullptr;
    // Finds the exit entry by the command id that each action keeps in its data.
    for (QAction *a : file->actions())
        if (a->data().toUInt() == ID_APP_EXIT) exitAction = a;
    ASSERT_NE(exitAction, nullptr);
    exitAction->trigger();   // the action is still running its own code after the command
    EXPECT_EQ(TestFrame::alive, 1);
    // The queued command runs once events are processed, closing the window and deleting the frame
    // and document. Until then, the frame stays alive while the action finishes.
    QApplication::processEvents();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestFrame::alive, 0);
    EXPECT_EQ(TestDoc::alive, 0);
}

TEST_F(FrameTest, ContextMenuUpdatesThenRoutesTheChosenCommand)
{
    CMenu popup;
    ASSERT_TRUE(popup.LoadMenu(189));
    CMenu *sub = popup.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    frame->m_wndSplitter.SetActivePane(0, 1);
    std::vector<UINT> seenStates;
    // The hook replaces the user's choice. It sees the menu after the update pass, records each
    // entry's gray bit and picks the first entry.
    AfxSetPopupMenuHook([&](CMenu *m) {
        for (int i = 0; i < m->GetMenuItemCount(); ++i) seenStates.push_back(m->GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED);
        return m->GetMenuItemID(0);
    });
    g_log.clear();
    // With the frame as owner and the list active, List is enabled because the list view handles
    // it, and None is grayed. The chosen command then routes to the list.
    EXPECT_TRUE(sub->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, frame));
    EXPECT_EQ(seenStates, (std::vector<UINT>{0u, UINT(MF_GRAYED)}));
    EXPECT_EQ(g_log, std::vector<std::string>{"list:32808"});
    // With a view as the owner, the same pass runs for the view's frame.
    seenStates.clear();
    // TPM_RETURNCMD returns the chosen id instead of routing it.
    EXPECT_EQ(sub->TrackPopupMenu(TPM_RETURNCMD, 10, 10, list()), BOOL(ID_LISTCMD));
    EXPECT_EQ(seenStates, (std::vector<UINT>{0u, UINT(MF_GRAYED)}));
}

TEST_F(FrameTest, AcceleratorsRunCommandsAfterPreTranslate)
{
    // The keys go to the focused tree widget, and Ctrl+O must reach the view's command through the
    // frame's accelerator table.
    QWidget *treeWidget = tree()->GetTreeCtrl().GetTreeWidget();
    treeWidget->setFocus();
    QApplication::processEvents();
    g_log.clear();
    Key(treeWidget, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(g_log, std::vector<std::string>{"view:32801"});
    g_log.clear();
    Key(treeWidget, Qt::Key_O);
    EXPECT_TRUE(g_log.empty()) << "without Control no accelerator";
    // F5 maps to 32805, whose rule disables it, so nothing runs.
    Key(treeWidget, Qt::Key_F5);
    EXPECT_TRUE(g_log.empty()) << "a disabled command's accelerator does nothing";
    EXPECT_NE(frame->GetAccelTable(), nullptr);
}

TEST_F(FrameTest, ToolbarButtonsTipsComboPlaceAndIdleUpdate)
{
    CToolBar &tb = frame->m_wndToolBar;
    // The slots are the button, two separators (the second now carrying ID_COMBO), then three
    // buttons. CommandToIndex counts separators too, so 32805 is at index 3.
    ASSERT_EQ(tb.GetCount(), 6);
    EXPECT_EQ(tb.GetItemID(0), 32801u);
    EXPECT_EQ(tb.GetItemID(2), UINT(ID_COMBO));
    EXPECT_EQ(tb.CommandToIndex(32805), 3);
    ASSERT_NE(tb.GetButtonAction(0), nullptr);
    // The tool tip is the part of the command string after the newline.
    EXPECT_EQ(tb.GetButtonAction(0)->toolTip(), QString("Open"));
    // Separator slots get no action.
    EXPECT_EQ(tb.GetButtonAction(2), nullptr);
    // The control with the separator's ID sits in the separator's place.
    QApplication::processEvents();
    QWidget *combo = frame->m_combo.GetWidget();
    ASSERT_NE(combo, nullptr);
    // The combo sits in a holder widget that is the toolbar's child, and the holder has the
    // separator's width of 100.
    EXPECT_NE(combo->parentWidget(), tb.GetWidget());
    EXPECT_EQ(combo->parentWidget()->parentWidget(), tb.GetWidget());
    EXPECT_EQ(combo->parentWidget()->width(), 100);
    // No label names it: the tool tip of its command does.
    EXPECT_EQ(combo->accessibleName(), QString("Find in List"));
    // Its notifications reach the frame's map through the toolbar: the user types.
    g_log.clear();
    QLineEdit *edit = combo->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // Its edit field, which holds the focus, says the same name to a screen reader.
    EXPECT_EQ(edit->accessibleName(), QString("Find in List"));
    edit->setFocus();
    // One typed character reaches the frame's ON_CBN_EDITCHANGE entry through the toolbar and
    // leaves a text length of 1.
    Key(edit, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(g_log, std::vector<std::string>{"frame:combo editchange"});
    EXPECT_EQ(frame->m_combo.GetWindowTextLength(), 1);
    // Idle: the buttons follow the update rules.
    app.OnIdle(0);
    EXPECT_TRUE(tb.GetButtonAction(0)->isEnabled());
    EXPECT_FALSE(tb.GetButtonAction(3)->isEnabled());    // rule: off
    EXPECT_FALSE(tb.GetButtonAction(4)->isEnabled());    // no handler
    EXPECT_TRUE(tb.GetButtonAction(5)->isChecked());     // the toolbar is shown
    g_log.clear();
    tb.GetButtonAction(0)->trigger();
    EXPECT_EQ(g_log, std::vector<std::string>{"view:32801"});
    // Hovering a button shows its prompt in the message pane.
    emit tb.GetButtonAction(0)->hovered();
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "Opens something");
    // The toolbar command hides and shows the bar; its check follows.
    EXPECT_TRUE(AfxTestRunCommand(frame, ID_VIEW_TOOLBAR));
    EXPECT_FALSE(tb.IsWindowVisible());
    EXPECT_EQ(AfxTestCommandState(frame, ID_VIEW_TOOLBAR).nCheck, 0);
    EXPECT_TRUE(AfxTestRunCommand(frame, ID_VIEW_TOOLBAR));
    EXPECT_TRUE(tb.IsWindowVisible());
}

TEST(ToolbarAccess, AButtonWithARadioMarkIsARadioButtonToScreenReaders)
{
    // A fresh app with a two-button toolbar: the first command has a radio rule and the second a
    // check rule.
    CResourceFixture fx;
    fx.SetBytes("MENU", 128, kFrameMenu);
    fx.SetBytes("TOOLBAR", 181, "181 TOOLBAR 16, 15\nBEGIN\n BUTTON 32809\n BUTTON 59392\nEND\n");
    fx.SetString(32809, "Shows the items as a list\nList");
    TestApp app;
    ASSERT_TRUE(app.InitApplication());
    ASSERT_TRUE(app.InitInstance());
    auto *frame = dynamic_cast<TestFrame *>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto *tb = qobject_cast<QToolBar *>(frame->m_wndToolBar.GetWidget());
    ASSERT_NE(tb, nullptr);
    QWidget *radio = tb->widgetForAction(frame->m_wndToolBar.GetButtonAction(0));
    QWidget *check = tb->widgetForAction(frame->m_wndToolBar.GetButtonAction(1));
    ASSERT_TRUE(radio && check);
    // Making the interface before the idle pass means the role has to change on an interface that
    // already exists.
    QAccessible::queryAccessibleInterface(radio);   // a reader knew the button before the first pass
    // The idle pass sets the radio mark. The button's role becomes a checked RadioButton, named by
    // its tool tip text.
    app.OnIdle(0);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(radio);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::RadioButton);
    EXPECT_TRUE(a->state().checked);
    EXPECT_EQ(a->text(QAccessible::Name), QString("List"));
    QAccessibleInterface *c = QAccessible::queryAccessibleInterface(check);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::CheckBox) << "a check mark stays a check box";
    // This test has no fixture, so it destroys the window itself.
    app.m_pMainWnd->DestroyWindow();
}

TEST_F(FrameTest, StatusBarPanesRecordTheirTexts)
{
    CStatusBar &sb = frame->m_wndStatusBar;
    ASSERT_EQ(sb.GetCount(), 2);
    EXPECT_EQ(sb.GetPaneText(0), "Ready") << "the message pane starts with the idle message";
    CAfxRecorder rec;
    // Pane 1 becomes a stretching pane, 75 wide, with ID_SEPARATOR as its id, which reads back as
    // 0.
    sb.SetPaneInfo(1, ID_SEPARATOR, SBPS_STRETCH, 75);
    EXPECT_TRUE(sb.SetPaneText(1, "Logged on as X"));
    // Index 2 is past the two panes, so the call fails.
    EXPECT_FALSE(sb.SetPaneText(2, "no such pane"));
    EXPECT_EQ(sb.GetPaneText(1), "Logged on as X");
    // Pane texts also go to the recorder under their index.
    EXPECT_EQ(rec.LastStatusText(1), "Logged on as X");
    UINT id = 1, style = 0;
    int width = 0;
    sb.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(style, UINT(SBPS_STRETCH));
    EXPECT_EQ(width, 75);
    // An id selects the prompt part of that id's string, which is shown in pane 0.
    frame->SetMessageText(32801);
    EXPECT_EQ(rec.LastStatusText(0), "Opens something");
}

TEST_F(FrameTest, SplitterActivePaneFollowsFocusAndSetActivePane)
{
    CSplitterWnd &sp = frame->m_wndSplitter;
    EXPECT_EQ(sp.GetRowCount(), 1);
    EXPECT_EQ(sp.GetColumnCount(), 2);
    // Activates the window first; SetActivePane is then expected to move the focus to the pane's
    // list view.
    frame->GetMainWindowWidget()->activateWindow();
    sp.SetActivePane(0, 1);
    int row = -1, col = -1;
    EXPECT_EQ(sp.GetActivePane(&row, &col), list());
    EXPECT_EQ(col, 1);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(list()->GetListCtrl().GetListView()));
    // Focus moved by the user (a click into the tree) makes the tree the active view.
    tree()->GetTreeCtrl().GetTreeWidget()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(frame->GetActiveView(), tree());
    EXPECT_EQ(sp.GetActivePane(&row, &col), tree());
    EXPECT_EQ(col, 0);
    // Pane ids count from AFX_IDW_PANE_FIRST along the row, so row 0, column 1 is one past it.
    EXPECT_EQ(sp.IdFromRowCol(0, 1), int(AFX_IDW_PANE_FIRST) + 1);
}

namespace {
// Runs several rounds, because one layout change can post further events that need another round.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}
int TreeColumnWidth(CSplitterWnd &sp)
{
    int cx = 0, cxMin = 0;
    sp.GetColumnInfo(0, cx, cxMin);
    return cx;
}
} // namespace

TEST_F(FrameTest, TheTreeColumnOpensWideEnoughForItsLabelsWithinReasonAndKeepsTheUsersPosition)
{
    CSplitterWnd &sp = frame->m_wndSplitter;
    QWidget *mw = frame->GetMainWindowWidget();
    // A known window size makes the splitter's width, and with it the two-fifths cap, concrete.
    mw->resize(1000, 600);
    Settle();
    EXPECT_EQ(TreeColumnWidth(sp), 175) << "an empty tree keeps its first width";
    CTreeCtrl &t = tree()->GetTreeCtrl();
    QTreeView *tv = t.GetTreeWidget();
    // One long label makes the column grow past 175, until the tree's viewport is at least as wide
    // as its header.
    t.InsertItem(TVIF_TEXT, "System Configuration of OSDOV01 (DOV)", 0, 0, 0, 0,
                 0, TVI_ROOT, TVI_LAST);
    Settle();
    const int fitted = TreeColumnWidth(sp);
    EXPECT_GT(fitted, 175);
    EXPECT_GE(tv->viewport()->width(), tv->header()->length()) << "the label is not cut";
    // Within reason: a label wider than the window takes at most two fifths of the row.
    t.InsertItem(TVIF_TEXT, CString(std::string(300, 'W').c_str()), 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    Settle();
    const QSplitter *row = sp.GetSplitterWidget();
    EXPECT_LE(TreeColumnWidth(sp), row->width() * 2 / 5 + 1);
    EXPECT_GE(TreeColumnWidth(sp), fitted);
    // The user drags the bar: that position stays, also when the window grows.
    QSplitterHandle *handle = row->handle(1);
    ASSERT_NE(handle, nullptr);
    const QPoint at = handle->rect().center();
    // Drags the handle 120 pixels left by sending press, move and release directly to it.
    SendMouse(handle, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseMove, at - QPoint(120, 0), Qt::LeftButton);
    SendMouse(handle, QEvent::MouseButtonRelease, at - QPoint(120, 0), Qt::LeftButton);
    Settle();
    const int users = TreeColumnWidth(sp);
    // From near the two-fifths cap, a 120 pixel drag leaves the column more than 60 below it.
    EXPECT_LT(users, row->width() * 2 / 5 - 60) << "the drag moved the bar";
    mw->resize(1300, 700);
    Settle();
    // After the user's drag, a larger window keeps the column width unchanged.
    EXPECT_EQ(TreeColumnWidth(sp), users);
    t.InsertItem(TVIF_TEXT, CString(std::string(200, 'M').c_str()), 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    Settle();
    EXPECT_EQ(TreeColumnWidth(sp), users) << "new content does not undo the user's position";
}

TEST_F(FrameTest, ViewControlsReflectTheirNotificationsToTheView)
{
    CTreeCtrl &t = tree()->GetTreeCtrl();
    HTREEITEM h = t.InsertItem("Kind");
    g_log.clear();
    t.SelectItem(h);
    EXPECT_EQ(g_log, std::vector<std::string>{"tree:selchanged"});
    CListCtrl &l = list()->GetListCtrl();
    l.InsertItem(0, "row");
    g_log.clear();
    l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(g_log, std::vector<std::string>{"list:itemchanged"});
    // A right click on the tree reaches the view after the control's handling.
    g_log.clear();
    CRect r;
    ASSERT_TRUE(t.GetItemRect(h, &r, TRUE));
    QWidget *vp = t.GetTreeWidget()->viewport();
    // The point lies inside the item's text rectangle, mapped from the tree widget to its
    // viewport, where mouse events arrive.
    Click(vp, vp->mapFrom(t.GetTreeWidget(), QPoint(r.left + 5, r.top + 3)), Qt::RightButton);
    EXPECT_EQ(g_log, std::vector<std::string>{"tree:rbutton"});
    // A view's control styles: the view mode of the list.
    l.ModifyStyle(LVS_TYPEMASK, LVS_SMALLICON);
    EXPECT_EQ(l.GetStyle() & LVS_TYPEMASK, DWORD(LVS_SMALLICON));
}

TEST_F(FrameTest, FileNewOpensAnotherDocumentInItsOwnFrame)
{
    // ID_FILE_NEW goes to CWinApp::OnFileNew from the app's map. With one template, it makes a
    // second document in a second frame.
    EXPECT_TRUE(AfxTestRunCommand(frame, ID_FILE_NEW));
    EXPECT_EQ(TestFrame::alive, 2);
    EXPECT_EQ(TestDoc::alive, 2);
    POSITION pos = app.pTemplate->GetFirstDocPosition();
    CDocument *first = app.pTemplate->GetNextDoc(pos);
    CDocument *second = app.pTemplate->GetNextDoc(pos);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(pos, nullptr);
    // Closing the second frame takes its document; the main window stays.
    POSITION vpos = second->GetFirstViewPosition();
    CView *v = second->GetNextView(vpos);
    ASSERT_NE(v, nullptr);
    // Closing a frame that is not the main window destroys only that frame and its document.
    v->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(TestFrame::alive, 1);
    EXPECT_EQ(TestDoc::alive, 1);
    EXPECT_EQ(app.m_pMainWnd, frame);
}

TEST_F(FrameTest, ExitCommandClosesTheMainWindowAndDeletesFrameAndDocument)
{
    EXPECT_TRUE(AfxTestCommandState(frame, ID_APP_EXIT).bEnabled);
    // Run outside a menu, the exit command closes the main window before it returns.
    EXPECT_TRUE(AfxTestRunCommand(frame, ID_APP_EXIT));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestFrame::alive, 0);
    EXPECT_EQ(TestDoc::alive, 0);
}

// ---- the program's start ------------------------------------------------------------------
TEST(AppStart, InitInstanceFalseDestroysTheMainWindowAndEndsNormally)
{
    // AfxWinMain drives the whole start with the TestApp made here. When InitInstance returns
    // FALSE after the frame exists, it destroys the window and still calls ExitInstance, whose 7
    // becomes the result.
    CResourceFixture fx;
    fx.SetBytes("MENU", 128, kFrameMenu);
    fx.SetBytes("TOOLBAR", 181, "181 TOOLBAR 16, 15\nBEGIN\n BUTTON 32801\nEND\n");
    g_log.clear();
    TestApp app;
    app.initResult = FALSE;
    // A writable argv ending in a null pointer, the form main receives.
    char arg0[] = "vltlom";
    char *argv[] = {arg0, nullptr};
    int code = AfxWinMain(1, argv);
    EXPECT_EQ(code, 7) << "the exit code is ExitInstance's";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestFrame::alive, 0) << "the main window was destroyed";
    EXPECT_EQ(TestDoc::alive, 0) << "its document went with it";
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log.front(), "app:init");
    EXPECT_EQ(g_log.back(), "app:exit");
}

TEST(AppStart, RunEndsWhenTheMainWindowCloses)
{
    CResourceFixture fx;
    fx.SetBytes("MENU", 128, kFrameMenu);
    g_log.clear();
    fx.SetBytes("TOOLBAR", 181, "181 TOOLBAR 16, 15\nBEGIN\n BUTTON 32801\n BUTTON 32806\nEND\n");
    TestApp app;
    bool enabledBeforeRun = false, disabledInModalLoop = false, disabledWhileRunning = false;
    // onInit runs inside InitInstance after the frame exists and before AfxWinMain enters the main
    // loop.
    app.onInit = [&](TestApp *a) {
        auto *f = dynamic_cast<TestFrame *>(a->m_pMainWnd);
        QAction *noHandler = f->m_wndToolBar.GetButtonAction(1);
        // Button 1 is 32806, which has no handler; before any idle pass it is still enabled.
        enabledBeforeRun = noHandler && noHandler->isEnabled();
        // A loop that runs before the main loop (the logon dialog's) falls idle: the toolbar
        // shows its rules already there, not only once the main loop runs.
        QEventLoop modal;
        QTimer::singleShot(30, &modal, &QEventLoop::quit);
        // A dialog-style loop runs for 30 ms, and falling idle in it must run the update pass.
        modal.exec(QEventLoop::DialogExec);
        disabledInModalLoop = noHandler && !noHandler->isEnabled();
        // Re-enabled so the later check shows that the main loop's idle pass ran again.
        noHandler->setEnabled(true);
        // QPointer turns null if the widget is deleted, so the timer does not close a deleted
        // window.
        QPointer<QWidget> w = a->m_pMainWnd->GetWidget();
        QTimer::singleShot(50, [w, noHandler, &disabledWhileRunning]() {
            // Idle time has passed: the toolbar's update pass ran.
            disabledWhileRunning = !noHandler->isEnabled();
            if (w) w->close();   // the window's close button
        });
        return TRUE;
    };
    char arg0[] = "vltlom";
    char *argv[] = {arg0, nullptr};
    // Closing the main window ends Run, and the result is ExitInstance's 7.
    EXPECT_EQ(AfxWinMain(1, argv), 7);
    EXPECT_TRUE(enabledBeforeRun);
    EXPECT_TRUE(disabledInModalLoop) << "the idle pass runs in a loop before the main loop";
    EXPECT_TRUE(disabledWhileRunning) << "the idle pass disables a button without a handler";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestFrame::alive, 0);
    EXPECT_EQ(TestDoc::alive, 0);
    EXPECT_EQ(g_log.back(), "app:exit");
}

TEST(AppStart, EndSignalsCancelModalWindowsThenEndTheProgramAsExitDoes)
{
    // A desktop logout (SIGHUP), a kill (SIGTERM) or Ctrl+C (SIGINT): a modal window that runs
    // is cancelled, then the main window closes as File > Exit closes it and the program ends
    // normally through ExitInstance.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal gets a fresh fixture, log and app, so the runs do not share state.
        CResourceFixture fx;
        fx.SetBytes("MENU", 128, kFrameMenu);
        g_log.clear();
        TestApp app;
        int modalResult = -2;
        app.onInit = [&](TestApp *) {
            QDialog modal;
            // Raised once the modal dialog's loop runs. The dialog is expected to end as Rejected,
            // and the main window to close once the main loop starts.
            QTimer::singleShot(0, [sig]() { ::raise(sig); });
            modalResult = modal.exec();
            // The main loop starts after the signal: the program still ends.
            return TRUE;
        };
        char arg0[] = "vltlom";
        char *argv[] = {arg0, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 7) << sig;
        EXPECT_EQ(modalResult, int(QDialog::Rejected)) << sig;
        EXPECT_EQ(app.m_pMainWnd, nullptr) << sig;
        EXPECT_EQ(TestFrame::alive, 0) << sig;
        EXPECT_EQ(TestDoc::alive, 0) << sig;
        ASSERT_FALSE(g_log.empty());
        EXPECT_EQ(g_log.back(), "app:exit") << sig;
    }
}

TEST(AppStart, AnEndSignalEndsOnlyTheRunItCameIn)
{
    // The first run takes a signal, handled in its main loop or (a failed start) never; the
    // next run's main window lives until that run closes it.
    struct Case {
        const char *name;
        BOOL started;
    } cases[] = {{"handled in the main loop", TRUE}, {"came as the start failed", FALSE}};
    for (const Case &c : cases) {
        CResourceFixture fx;
        fx.SetBytes("MENU", 128, kFrameMenu);
        char arg0[] = "vltlom";
        char *argv[] = {arg0, nullptr};
        {
            // The first app raises SIGTERM inside InitInstance. Whether that start then succeeds
            // or fails, AfxWinMain still returns 7.
            TestApp first;
            first.onInit = [&c](TestApp *) {
                ::raise(SIGTERM);
                return c.started;
            };
            EXPECT_EQ(AfxWinMain(1, argv), 7) << c.name;
        }
        g_log.clear();
        TestApp next;
        bool mainWindowLived = false;
        next.onInit = [&mainWindowLived](TestApp *a) {
            QEventLoop modal;   // a loop before the main loop, as the logon dialog's
            QTimer::singleShot(100, &modal, &QEventLoop::quit);
            modal.exec(QEventLoop::DialogExec);
            // After 100 ms in a loop before the main loop, the window must still exist; a signal
            // left over from the first run would have closed it by then.
            mainWindowLived = a->m_pMainWnd && a->m_pMainWnd->GetSafeHwnd();
            if (mainWindowLived) {
                QPointer<QWidget> w = a->m_pMainWnd->GetWidget();
                QTimer::singleShot(50, [w]() {
                    if (w) w->close();
                });
            }
            return TRUE;
        };
        EXPECT_EQ(AfxWinMain(1, argv), 7) << c.name;
        EXPECT_TRUE(mainWindowLived) << c.name;
        EXPECT_EQ(next.m_pMainWnd, nullptr) << c.name;
        EXPECT_EQ(TestFrame::alive, 0) << c.name;
    }
}

TEST(AppStart, FailingFrameCreationLeavesNothingBehind)
{
    CResourceFixture fx;
    // The popup has no block of its own, so the menu does not load and the frame cannot be made.
    fx.SetBytes("MENU", 128, "128 MENU BEGIN POPUP \"x\" END");   // malformed
    TestApp app;
    auto *t = new CMultiDocTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestTreeView));
    app.AddDocTemplate(t);
    // A null path asks for a new document. When its frame fails, the document made for it is
    // deleted too, and the menu error names resource 128.
    EXPECT_EQ(t->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(TestFrame::alive, 0);
    EXPECT_EQ(TestDoc::alive, 0);
    EXPECT_NE(AfxGetLastMenuError().Find("128"), -1);
}

} // namespace

namespace {

TEST_F(FrameTest, ViewAndControlShareTheControlStyles)
{
    CListCtrl &l = list()->GetListCtrl();
    // Style bits changed on the view reach its list control and the Qt view mode, and changes on
    // the control show on the view.
    list()->ModifyStyle(LVS_TYPEMASK, LVS_ICON | LVS_SHOWSELALWAYS);
    EXPECT_EQ(l.GetStyle() & (LVS_TYPEMASK | LVS_SHOWSELALWAYS), DWORD(LVS_ICON | LVS_SHOWSELALWAYS));
    EXPECT_EQ(l.GetListView()->viewMode(), QListView::IconMode);
    l.ModifyStyle(LVS_SHOWSELALWAYS | LVS_TYPEMASK, LVS_LIST);
    EXPECT_EQ(list()->GetStyle() & (LVS_TYPEMASK | LVS_SHOWSELALWAYS), DWORD(LVS_LIST));
    EXPECT_EQ(l.GetListView()->viewMode(), QListView::ListMode);
    // TVS_LINESATROOT set on the control shows in the view's style and as decorated root items in
    // Qt.
    tree()->GetTreeCtrl().ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT);
    EXPECT_EQ(tree()->GetStyle() & TVS_LINESATROOT, DWORD(TVS_LINESATROOT));
    EXPECT_TRUE(tree()->GetTreeCtrl().GetTreeWidget()->rootIsDecorated());
}

TEST_F(FrameTest, IconsByResourceNumberForImageListsAndToolbar)
{
    // A solid red 16 by 16 SVG, so the pixel check at the centre can tell that an image was
    // stored.
    const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                       "<rect width='16' height='16' fill='#ff0000'/></svg>";
    fx.SetBytes("ICON", 185, svg);
    // A number is loaded once, and a second load returns the same handle; a number with no
    // resource gives null.
    HICON h = app.LoadIcon(185);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(app.LoadIcon(185), h);
    EXPECT_EQ(app.LoadIcon(186), nullptr);
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_MASK, 0, 8));
    // Add and AddResourceIcon return the new image's index, 0 and then 1. A missing icon gives -1
    // and adds nothing, so the count stays 2.
    EXPECT_EQ(images.Add(h), 0);
    EXPECT_EQ(images.AddResourceIcon(185), 1);
    EXPECT_EQ(images.AddResourceIcon(186), -1);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(images.GetIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // A toolbar button's image is the icon numbered like its command.
    fx.SetBytes("ICON", 32801, svg);
    ASSERT_TRUE(frame->m_wndToolBar.LoadToolBar(181));
    EXPECT_FALSE(frame->m_wndToolBar.GetButtonAction(0)->icon().isNull());
    EXPECT_TRUE(frame->m_wndToolBar.GetButtonAction(3)->icon().isNull());
}

} // namespace
