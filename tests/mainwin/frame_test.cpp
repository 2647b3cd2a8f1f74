#include <QTreeWidget>
#include <QListView>
// The main frame: the Tab cycle between tree, list and history combo box, the combo box's
// history and its search in the list, help, the status pane, and the logoff when the window
// is destroyed.
#include "support/mainwin_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QToolButton>

#include <map>

using namespace vlt_test;

namespace {

enum Place { TREE, LIST, COMBO, ELSEWHERE };

} // namespace

class FrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({103, 101});
        MakeWindow(true);
        m_pFrame->GetMainWindowWidget()->activateWindow();
        QApplication::processEvents();
    }
    Place FocusPlace() const
    {
        QWidget *pFocus = QApplication::focusWidget();
        QWidget *pCombo = m_pFrame->GetHistoryCombo().GetWidget();
        if (pFocus && (pFocus == pCombo || pCombo->isAncestorOf(pFocus)))
            return COMBO;
        if (pFocus == static_cast<QWidget *>(TreeCtrl().GetTreeWidget()))
            return TREE;
        if (pFocus == static_cast<QWidget *>(ListCtrl().GetListView()))
            return LIST;
        return ELSEWHERE;
    }
    int ActiveColumn()
    {
        int row = -1, col = -1;
        m_pFrame->GetSplitter().GetActivePane(&row, &col);
        return col;
    }
    void Tab(bool shift = false, bool repeat = false)
    {
        AfxTestSendKey(VK_TAB, shift ? Qt::ShiftModifier : Qt::NoModifier, repeat);
        QApplication::processEvents();
    }
};

TEST_F(FrameTest, TabCyclesTreeListComboAndShiftTabGoesBack)
{
    OpenTreeItem("STR 33051");   // a filled list enables the combo box
    ASSERT_TRUE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    m_pFrame->GetSplitter().SetActivePane(0, 0);
    ASSERT_EQ(FocusPlace(), TREE);

    struct Step {
        bool shift;
        Place expected;
    } steps[] = {
        {false, LIST}, {false, COMBO}, {false, TREE},   // tree -> list -> combo -> tree
        {true, COMBO}, {true, LIST},   {true, TREE},    // and back
    };
    for (const Step &s : steps) {
        Tab(s.shift);
        EXPECT_EQ(FocusPlace(), s.expected) << (s.shift ? "Shift+Tab" : "Tab");
    }
    EXPECT_EQ(ActiveColumn(), 0);

    // An auto-repeated Tab is swallowed.
    Tab(false, true);
    EXPECT_EQ(FocusPlace(), TREE);
}

TEST_F(FrameTest, WithAnEmptyListTabAndShiftTabInTheTreeBothGoToTheList)
{
    ASSERT_FALSE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    for (bool shift : {false, true}) {
        m_pFrame->GetSplitter().SetActivePane(0, 0);
        Tab(shift);
        EXPECT_EQ(FocusPlace(), LIST) << shift;
        EXPECT_EQ(ActiveColumn(), 1);
        Tab(shift);   // from the list, the disabled combo box is skipped
        EXPECT_EQ(FocusPlace(), TREE) << shift;
    }
}

TEST_F(FrameTest, WithTheToolbarHiddenTabSkipsTheComboBox)
{
    OpenTreeItem("STR 33051");
    ASSERT_TRUE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    ASSERT_TRUE(AfxTestRunCommand(m_pFrame, ID_VIEW_TOOLBAR));   // hide the toolbar
    QApplication::processEvents();
    m_pFrame->GetSplitter().SetActivePane(0, 0);
    Tab();
    EXPECT_EQ(FocusPlace(), LIST);
    Tab();   // the hidden combo box is skipped
    EXPECT_EQ(FocusPlace(), TREE);
    Tab(true);
    EXPECT_EQ(FocusPlace(), LIST);
}

TEST_F(FrameTest, BothPanesHaveAccessibleNames)
{
    EXPECT_EQ(TreeCtrl().GetTreeWidget()->accessibleName(), QString("STR 33700"));
    EXPECT_EQ(ListCtrl().GetListView()->accessibleName(), QString("STR 33701"));
}

TEST_F(FrameTest, HistoryKeepsFifteenEntriesNewestFirstAndIgnoresCase)
{
    CSAHistoryComboBox &combo = m_pFrame->GetHistoryCombo();
    for (int i = 1; i <= 16; ++i) {
        combo.SetWindowText(("TEXT" + std::to_string(i)).c_str());
        combo.AddComboHistory();
    }
    ASSERT_EQ(combo.GetCount(), 15);
    CString first, last;
    combo.GetLBText(0, first);
    combo.GetLBText(14, last);
    EXPECT_EQ(first, "TEXT16");
    EXPECT_EQ(last, "TEXT2");   // the oldest went

    // A text equal to an entry but for letter case is neither added nor moved; one that only
    // begins like an entry is added.
    combo.SetWindowText("text9");
    combo.AddComboHistory();
    EXPECT_EQ(combo.GetCount(), 15);
    EXPECT_EQ(combo.FindStringExact(-1, "TEXT9"), 7);
    combo.SetWindowText("TEXT1");   // "TEXT16" begins with it, but is another text
    combo.AddComboHistory();
    CString now;
    combo.GetLBText(0, now);
    EXPECT_EQ(now, "TEXT1");
    EXPECT_EQ(combo.GetCount(), 15);
}

TEST_F(FrameTest, EnterInTheComboAddsTheTextAndMovesToTheList)
{
    OpenTreeItem("STR 33051");
    CSAHistoryComboBox &combo = m_pFrame->GetHistoryCombo();
    combo.SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(FocusPlace(), COMBO);
    combo.SetWindowText("VIEW");
    AfxTestSendKey(VK_RETURN, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(combo.GetCount(), 1);
    EXPECT_EQ(FocusPlace(), LIST);
    EXPECT_EQ(ActiveColumn(), 1);
}

TEST_F(FrameTest, TypingIntoTheComboSelectsTheFirstMatchingRow)
{
    OpenTreeItem("STR 33051");   // MAXPRIVS, OPERATOR, VIEWER, VLTRESERVED
    CModalDriver driver(&m_pFrame->GetToolBar());
    driver.Type(CSplitterFrame::IDC_HISTORY_COMBO, "v");
    EXPECT_EQ(List()->GetFocusedIndex(), 2);
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1u);
    driver.TypeKeys("l");   // "vl": the search goes on from where it started
    EXPECT_EQ(List()->GetFocusedIndex(), 3);
    EXPECT_TRUE(ListCtrl().GetItemState(3, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1u);
}

TEST_F(FrameTest, ChoosingAHistoryEntrySearchesWithIt)
{
    OpenTreeItem("STR 33051");   // MAXPRIVS, OPERATOR, VIEWER, VLTRESERVED
    CSAHistoryComboBox &combo = m_pFrame->GetHistoryCombo();
    for (const char *text : {"OP", "VL"}) {
        combo.SetWindowText(text);
        combo.AddComboHistory();
    }
    CModalDriver driver(&m_pFrame->GetToolBar());
    driver.ChooseComboItem(CSplitterFrame::IDC_HISTORY_COMBO, 1);   // "OP"
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, "OP");
    EXPECT_EQ(List()->GetFocusedIndex(), 1);
    EXPECT_TRUE(ListCtrl().GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
}

TEST_F(FrameTest, F1InEitherPaneShowsTheMainWindowsHelp)
{
    for (int col : {0, 1}) {
        m_pFrame->GetSplitter().SetActivePane(0, col);
        QApplication::processEvents();
        m_recorder->helpCalls.clear();
        AfxTestSendKey(VK_F1, Qt::NoModifier);
        ASSERT_EQ(m_recorder->helpCalls.size(), 1u) << col;
        EXPECT_EQ(m_recorder->helpCalls[0].context, 8u);
        EXPECT_EQ(m_recorder->helpCalls[0].command, UINT(HELP_CONTEXT));
    }
}

TEST_F(FrameTest, HelpStatusTextAndToolbarToggle)
{
    m_pFrame->OnHelpInfo(nullptr);
    ASSERT_FALSE(m_recorder->helpCalls.empty());
    EXPECT_EQ(m_recorder->helpCalls.back().context, 8u);
    EXPECT_EQ(m_recorder->helpCalls.back().command, UINT(HELP_CONTEXT));

    m_pFrame->SetStatusPaneText("VLTADMIN on VLTLIB01");
    EXPECT_EQ(m_pFrame->GetStatusBar().GetPaneText(1), "VLTADMIN on VLTLIB01");
    UINT id = 1, style = 0;
    int width = 0;
    m_pFrame->GetStatusBar().GetPaneInfo(1, id, style, width);
    EXPECT_EQ(style, UINT(SBPS_STRETCH));

    EXPECT_EQ(AfxTestCommandState(m_pFrame, ID_VIEW_TOOLBAR).nCheck, 1);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_VIEW_TOOLBAR));
    EXPECT_EQ(AfxTestCommandState(m_pFrame, ID_VIEW_TOOLBAR).nCheck, 0);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_VIEW_TOOLBAR));
    EXPECT_EQ(AfxTestCommandState(m_pFrame, ID_VIEW_TOOLBAR).nCheck, 1);
}

TEST_F(FrameTest, RightAfterAListIsOpenedTheToolbarsRefreshIsEnabledAsF5Is)
{
    CToolBar &bar = m_pFrame->GetToolBar();
    QAction *pRefresh = bar.GetButtonAction(bar.CommandToIndex(CSplitterFrame::CMD_REFRESH));
    ASSERT_NE(pRefresh, nullptr);
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_FALSE(pRefresh->isEnabled()) << "no kind shown yet";
    OpenTreeItem("STR 33051");
    m_pFrame->GetSplitter().SetActivePane(0, 0);
    QApplication::processEvents();
    ASSERT_EQ(FocusPlace(), TREE);
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(pRefresh->isEnabled());
    // F5 from the tree reads the kind again.
    CreatePrivSets({"AUDITORS"});
    AfxTestSendKey(VK_F5, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_NE(RowOf("AUDITORS"), -1);
}

TEST_F(FrameTest, ASearchInTheBoxThatFindsNothingSaysSo)
{
    m_resources->SetString(CSplitterFrame::IDS_NO_MATCH, "Nothing begins with \"%1\".");
    OpenTreeItem("STR 33051");   // MAXPRIVS, OPERATOR, VIEWER, VLTRESERVED
    CModalDriver driver(&m_pFrame->GetToolBar());
    driver.Type(CSplitterFrame::IDC_HISTORY_COMBO, "vx");
    EXPECT_EQ(m_pFrame->GetStatusBar().GetPaneText(0), "Nothing begins with \"vx\".");
    EXPECT_TRUE(TakeMessageNumbers().empty()) << "typing does not open a message";
    // Enter says it as Find does, and the box keeps the focus and adds nothing.
    AfxTestSendKey(VK_RETURN, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{2190});
    EXPECT_EQ(FocusPlace(), COMBO);
    EXPECT_EQ(m_pFrame->GetHistoryCombo().GetCount(), 0);
    // A text that matches again clears the status text.
    driver.Type(CSplitterFrame::IDC_HISTORY_COMBO, "v");
    EXPECT_EQ(List()->GetFocusedIndex(), 2);
    EXPECT_NE(m_pFrame->GetStatusBar().GetPaneText(0).Find("Nothing"), 0);
    AfxTestSendKey(VK_RETURN, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_EQ(FocusPlace(), LIST);
}

// Every toolbar button stands once in the window (and so in the accessibility tree), and no
// button is without a name.
TEST_F(FrameTest, EachToolbarButtonOnceAndNamed)
{
    // The bar is rebuilt as the frame builds it (a place changed); what the rebuild replaced
    // must be gone at once, not only once the event loop gets to it (start-up builds the bar
    // before the main loop runs, and the logon dialog's loop does not delete for it).
    CToolBar &bar = m_pFrame->GetToolBar();
    bar.SetButtonInfo(5, ID_SEPARATOR, TBBS_SEPARATOR, CSplitterFrame::COMBO_GAP);
    QWidget *pBar = bar.GetWidget();
    auto buttonsByText = [&]() {
        std::map<QString, int> count;
        for (QToolButton *pButton : pBar->findChildren<QToolButton *>()) {
            EXPECT_FALSE(pButton->accessibleName().isEmpty() && pButton->text().isEmpty())
                << pButton->objectName().toStdString() << " has no name";
            if (pButton->objectName() != QStringLiteral("qt_toolbar_ext_button"))
                ++count[pButton->text()];
        }
        return count;
    };
    std::map<QString, int> count = buttonsByText();
    EXPECT_EQ(count.size(), 9u);   // the tenth place holds the search box
    for (const auto &[text, n] : count)
        EXPECT_EQ(n, 1) << text.toStdString();
    // Laid out, every one of them is shown.
    QApplication::processEvents();
    for (QToolButton *pButton : pBar->findChildren<QToolButton *>()) {
        if (pButton->objectName() != QStringLiteral("qt_toolbar_ext_button")) {
            EXPECT_TRUE(pButton->isVisibleTo(pBar)) << pButton->text().toStdString();
        }
    }
    EXPECT_EQ(buttonsByText(), count);
}

TEST_F(MainWindowTest, ClosingTheWindowLogsOffExactlyOnce)
{
    MakeWindow(true);
    qv3test::ClearCallLog();
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(theApp.m_pSession, nullptr);
    EXPECT_EQ(theApp.m_pListView, nullptr);
    EXPECT_EQ(qv3test::CallsTo("Qv3Ses_Logoff").size(), 1u);
}

TEST_F(MainWindowTest, TheNewDocumentCommandIsOfferedNowhere)
{
    MakeWindow(true);
    // Neither the menus, the toolbar nor the keys offer 57600: a second frame would delete
    // the session under the first.
    std::function<bool(CMenu *)> holds = [&](CMenu *pMenu) {
        for (int i = 0; pMenu && i < pMenu->GetMenuItemCount(); ++i)
            if (pMenu->GetMenuItemID(i) == ID_FILE_NEW || holds(pMenu->GetSubMenu(i)))
                return true;
        return false;
    };
    EXPECT_FALSE(holds(m_pFrame->GetMenu()));
    CMenu context;
    ASSERT_TRUE(context.LoadMenu(189));
    EXPECT_FALSE(holds(&context));
    for (int i = 0; i < m_pFrame->GetToolBar().GetCount(); ++i)
        EXPECT_NE(m_pFrame->GetToolBar().GetItemID(i), UINT(ID_FILE_NEW));
    ASSERT_NE(m_pFrame->GetAccelTable(), nullptr);
    for (const ACCEL &a : m_pFrame->GetAccelTable()->entries)
        EXPECT_NE(a.cmd, WORD(ID_FILE_NEW));
}
