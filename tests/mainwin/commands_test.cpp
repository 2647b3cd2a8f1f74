// The main-frame commands: the New commands' enabling by privileges and by whether the kind
// can be made yet, the list commands by focus, rows and selection, view modes, selection
// commands, Refresh, the placeholder and Exit.
#include "support/mainwin_fixture.h"

#include "app/ObjServerLink.h"
#include "app/SAKinds.h"
#include "model/SAPrivSet.h"
#include "library/SAWpriv.h"
#include "storage/SAObjServerConfig.h"
#include "storage/SAWcnfg.h"
#include "storage/SAWcnfg1.h"
#include "support/object_probe.h"

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <QMainWindow>

using namespace vlt_test;

namespace {

struct RuleCase {
    std::vector<int> privileges;
    UINT nID;
    bool allowed;
};

} // namespace

class NewCommandRuleTest : public MainWindowTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(NewCommandRuleTest, RuleReadsTheSamePrivilegesAsTheTree)
{
    const RuleCase &c = GetParam();
    SetPrivileges(c.privileges);
    MakeWindow(true);
    EXPECT_EQ(bool(m_pFrame->IsNewCommandAllowed(c.nID)), c.allowed) << c.nID;
    // The command is enabled exactly when its rule allows it and its kind can be made.
    bool made = CSplitterFrame::CanMakeNewCommandItem(c.nID);
    EXPECT_EQ(bool(AfxTestCommandState(m_pFrame, c.nID).bEnabled), c.allowed && made) << c.nID;
}

INSTANTIATE_TEST_SUITE_P(
    Privileges, NewCommandRuleTest,
    ::testing::Values(RuleCase{{101}, 32772, true}, RuleCase{{102}, 32772, false}, RuleCase{{102}, 32773, true},
                      RuleCase{{103}, 32806, true}, RuleCase{{101, 104}, 32806, false}, RuleCase{{104}, 32807, true},
                      RuleCase{{105}, 32804, true}, RuleCase{{106}, 32805, true}, RuleCase{{105}, 32805, false},
                      RuleCase{{107}, 32801, true}, RuleCase{{108}, 32802, true}, RuleCase{{}, 32803, true},
                      RuleCase{{112}, 32800, true}, RuleCase{{112}, 32811, true}, RuleCase{{112}, 32812, true},
                      RuleCase{{112}, 32813, true}, RuleCase{{103}, 32813, false},
                      // Storage kinds need privilege 110 and an object server in the tree.
                      RuleCase{{112}, 32796, false}, RuleCase{{112}, 32792, false}));

TEST_F(MainWindowTest, ListCommandsFollowFocusRowsAndSelection)
{
    SetPrivileges({103});
    MakeWindow(true);
    m_pFrame->GetMainWindowWidget()->activateWindow();
    QApplication::processEvents();
    auto enabled = [&](UINT id) { return bool(AfxTestCommandState(m_pFrame, id).bEnabled); };

    // No rows yet, and no kind shown to refresh.
    for (UINT id : {32775u, 32778u, 32780u, 32781u, 32809u, 32815u, UINT(ID_EDIT_COPY)})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_FILE_OPEN));
    EXPECT_FALSE(enabled(32816));

    OpenTreeItem("STR 33051");
    m_pFrame->GetSplitter().SetActivePane(0, 0);   // the tree has the focus
    QApplication::processEvents();
    EXPECT_FALSE(m_pFrame->IsListViewActive());
    EXPECT_TRUE(enabled(32775));    // Find: rows
    EXPECT_TRUE(enabled(32781));    // Invert selection: rows, whatever has the focus
    EXPECT_FALSE(enabled(32780));   // Select all: the list must be active
    EXPECT_TRUE(enabled(32815));    // Refresh: a kind is shown, whatever has the focus

    m_pFrame->ActivateListView();
    QApplication::processEvents();
    EXPECT_TRUE(m_pFrame->IsListViewActive());
    EXPECT_TRUE(enabled(32780));
    EXPECT_TRUE(enabled(32815));
    EXPECT_FALSE(enabled(32778));   // nothing selected
    EXPECT_FALSE(enabled(32809));
    EXPECT_FALSE(enabled(ID_EDIT_COPY));

    ListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(enabled(32778));
    EXPECT_TRUE(enabled(32809));
    // Copy runs the kind's editor: enabled with a selection once the kind has one.
    EXPECT_EQ(enabled(ID_EDIT_COPY), bool(SAKindHasEditor(SA_TYPE_PRIVSET)));
    EXPECT_FALSE(enabled(32816));   // the placeholder never
}

TEST_F(MainWindowTest, CopyOfAPrivilegeSetFollowsTheSameRuleAsItsNewCommand)
{
    SetPrivileges({103});
    MakeWindow(true);
    OpenTreeItem("STR 33051");
    m_pFrame->ActivateListView();
    QApplication::processEvents();
    ListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(m_pFrame->IsNewCommandAllowed(SA_ID_NEW_PRIVSET));
    bool bCanMake = CSplitterFrame::CanMakeNewCommandItem(SA_ID_NEW_PRIVSET);
    EXPECT_EQ(bool(AfxTestCommandState(m_pFrame, SA_ID_NEW_PRIVSET).bEnabled), bCanMake);
    EXPECT_EQ(bool(AfxTestCommandState(m_pFrame, ID_EDIT_COPY).bEnabled), bCanMake);
}

TEST_F(MainWindowTest, ViewModesSelectAllInvertAndRefresh)
{
    SetPrivileges({103});
    MakeWindow(true);
    OpenTreeItem("STR 33051");
    m_pFrame->ActivateListView();
    QApplication::processEvents();

    EXPECT_EQ(List()->GetViewMode(), 3);   // list mode after the first update
    struct {
        UINT id;
        int mode;
    } modes[] = {{32782, 0}, {32783, 2}, {32784, 3}};
    for (auto &m : modes) {
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, m.id));
        EXPECT_EQ(List()->GetViewMode(), m.mode);
        for (auto &other : modes)
            EXPECT_EQ(AfxTestCommandState(m_pFrame, other.id).nCheck, other.id == m.id ? 1 : 0);
    }

    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32780));
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 4u);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32781));
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 0u);
    ListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32781));
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 3u);
    EXPECT_FALSE(ListCtrl().GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED);

    // Refresh reads the kind again from the server.
    CreatePrivSets({"AUDITORS"});
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32815));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AUDITORS", "MAXPRIVS", "OPERATOR", "VIEWER", "VLTRESERVED"}));
    EXPECT_EQ(Doc()->GetTypeCode(), 19);
}

// A new object and the copies made are selected in the list and scrolled into view, the
// first of them with the focus.
TEST_F(MainWindowTest, ANewOrCopiedObjectIsSelectedAndScrolledIntoView)
{
    SetPrivileges({103});
    MakeWindow(true);
    for (int i = 0; i < 60; ++i) {
        CSAPrivSet set(0, CString("SET") + CString(std::to_string(100 + i).c_str()));
        set.SetNew(1);
        ASSERT_EQ(set.Create(), 0);
    }
    m_pFrame->GetMainWindowWidget()->resize(420, 260);
    OpenTreeItem("STR 33051");
    m_pFrame->ActivateListView();
    ListCtrl().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListCtrl().EnsureVisible(0, FALSE);
    QApplication::processEvents();
    auto selectedRows = [&]() {
        std::vector<std::string> names;
        for (int i = 0; i < ListCtrl().GetItemCount(); ++i)
            if (ListCtrl().GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                names.push_back(ListCtrl().GetItemText(i, 0).GetString());
        return names;
    };
    auto inView = [&](int nRow) {
        QApplication::processEvents();
        QListView *pView = ListCtrl().GetListView();
        return pView->viewport()->rect().contains(pView->visualRect(pView->model()->index(nRow, 0)));
    };
    ASSERT_FALSE(inView(ListCtrl().GetItemCount() - 1)) << "the list must scroll";

    AfxTestExpectModal<CSAWpriv>([](CModalDriver &d, CSAWpriv &) {
        d.Type(6226, "ZZNEW");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32806));
    EXPECT_EQ(selectedRows(), std::vector<std::string>{"ZZNEW"});
    EXPECT_EQ(List()->GetFocusedIndex(), RowOf("ZZNEW"));
    EXPECT_TRUE(inView(RowOf("ZZNEW")));
    EXPECT_EQ(Doc()->GetCurrentItem(), Doc()->GetContainer()->FindByName("ZZNEW"));

    // Two copies: both selected, the first in view with the focus.
    ListCtrl().EnsureVisible(0, FALSE);
    List()->DeselectAll();
    for (const char *name : {"SET100", "SET101"})
        ListCtrl().SetItemState(RowOf(name), LVIS_SELECTED, LVIS_SELECTED);
    for (const char *copy : {"ZY1", "ZY2"})
        AfxTestExpectModal<CSAWpriv>([copy](CModalDriver &d, CSAWpriv &) {
            d.Type(6226, copy);
            d.PressOK();
        });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_EQ(selectedRows(), (std::vector<std::string>{"ZY1", "ZY2"}));
    EXPECT_EQ(List()->GetFocusedIndex(), RowOf("ZY1"));
    EXPECT_TRUE(inView(RowOf("ZY1")));
}

// The sub-menu of the storage kinds is disabled exactly when every entry under it is.
TEST_F(MainWindowTest, TheServerKindsSubMenuFollowsItsEntries)
{
    SetPrivileges({101, 110});
    MakeWindow(true);
    // With privilege 110 and object servers some storage kinds can be made; without it none.
    for (bool bStorage : {true, false}) {
        SCOPED_TRACE(bStorage);
        if (!bStorage)
            SetPrivileges({101});
        CMenu *pFile = AfxTestOpenMenu(m_pFrame, 0);
        ASSERT_NE(pFile, nullptr);
        CMenu *pNew = pFile->GetSubMenu(1);
        ASSERT_NE(pNew, nullptr);
        int nPopup = -1;
        for (int i = 0; i < pNew->GetMenuItemCount(); ++i)
            if (pNew->GetMenuItemID(i) == UINT(-1))
                nPopup = i;
        ASSERT_GE(nPopup, 0);
        CMenu *pServerKinds = pNew->GetSubMenu(nPopup);
        bool bAnyEnabled = false;
        for (int i = 0; i < pServerKinds->GetMenuItemCount(); ++i)
            bAnyEnabled = bAnyEnabled || !(pServerKinds->GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED);
        EXPECT_EQ(bAnyEnabled, bStorage);
        EXPECT_EQ(bool(pNew->GetMenuState(UINT(nPopup), MF_BYPOSITION) & MF_GRAYED), !bAnyEnabled);
        EXPECT_FALSE(pNew->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) << "New User stays enabled";
    }
}

TEST_F(MainWindowTest, OpeningTheMenuWithExitForgetsTheContextServer)
{
    MakeWindow(true);
    int marker = 0;
    m_pFrame->SetContextServer(reinterpret_cast<CSAObjServer *>(&marker));
    AfxCommandState exit = AfxTestCommandState(m_pFrame, ID_APP_EXIT);
    EXPECT_TRUE(exit.bEnabled);   // the framework's state: the application handles it
    EXPECT_EQ(m_pFrame->GetContextServer(), nullptr);
}

TEST_F(MainWindowTest, HelpTopicsOpensTheFinder)
{
    MakeWindow(true);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32785));
    ASSERT_FALSE(m_recorder->helpCalls.empty());
    EXPECT_EQ(m_recorder->helpCalls.back().command, UINT(HELP_FINDER));
}

TEST_F(MainWindowTest, ACreatedItemJoinsTheListOnlyWhenItsKindIsShown)
{
    SetPrivileges({103, 101});
    MakeWindow(true);
    OpenTreeItem("STR 33051");
    ASSERT_EQ(Rows().size(), 4u);
    m_pFrame->AddItemToListView(new CSAPrivSet(0, "AUDITORS"));
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_NE(Doc()->GetContainer()->FindByName("AUDITORS"), nullptr);

    OpenTreeItem("STR 33052");   // users shown: a privilege set is not added (and is deleted)
    const size_t nUsers = Rows().size();
    m_pFrame->AddItemToListView(new CSAPrivSet(0, "OTHERS"));
    EXPECT_EQ(Rows().size(), nUsers);
    EXPECT_EQ(Doc()->GetContainer()->FindByName("OTHERS"), nullptr);
}

TEST_F(MainWindowTest, ANewPrivilegeSetCancelledInItsSheetLeavesNothingBehind)
{
    SetPrivileges({103});
    MakeWindow(true);
    OpenTreeItem("STR 33051");
    EXPECT_TRUE(AfxTestCommandState(m_pFrame, 32806).bEnabled);
    // New runs the sheet; cancelled, it keeps nothing and sends nothing.
    qv3test::ClearCallLog();
    AfxTestExpectModal<CSAWpriv>([](CModalDriver &d, CSAWpriv &) {
        d.Type(6226, "CANCELLED");
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32806));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreatePrivSet").empty());
}

// New Privilege Set and Copy through the sheet: each set joins the list, and a box cleared on
// the copy's first page leaves that privilege out of the copy.
TEST_F(MainWindowTest, NewPrivilegeSetAndItsCopyJoinTheList)
{
    SetPrivileges({103});
    MakeWindow(true);
    OpenTreeItem("STR 33051");
    ASSERT_EQ(Rows().size(), 4u);
    AfxTestExpectModal<CSAWpriv>([](CModalDriver &d, CSAWpriv &) {
        d.Type(6226, "auditors");
        d.Click(6229);     // privilege 150
        d.ClickTab(1);
        d.Click(6260);     // privilege 167 and the levels below it
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32806));
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    auto it = std::find(rows.begin(), rows.end(), "AUDITORS");
    ASSERT_NE(it, rows.end());
    int nRow = int(it - rows.begin());

    m_pFrame->ActivateListView();
    ListCtrl().SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(AfxTestCommandState(m_pFrame, ID_EDIT_COPY).bEnabled);
    AfxTestExpectModal<CSAWpriv>([](CModalDriver &d, CSAWpriv &) {
        EXPECT_EQ(d.Checked(6229), BST_CHECKED);
        d.Type(6226, "AUDITCOPY");
        d.Click(6229);     // cleared: 150 stays out of the copy
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    rows = Rows();
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "AUDITCOPY"), rows.end());

    CSAPrivSet copy(0, "AUDITCOPY");
    ASSERT_EQ(copy.RefreshFromServer(), 0);
    EXPECT_EQ(copy.HasPriv150(), 0);
    EXPECT_NE(copy.HasPriv164(), 0);
    EXPECT_NE(copy.HasPriv167(), 0);
    CSAPrivSet source(0, "AUDITORS");
    ASSERT_EQ(source.RefreshFromServer(), 0);
    EXPECT_NE(source.HasPriv150(), 0);
}

// A New made on another object server (the right-clicked one) while the list shows the kind
// of the first server: created on the other server and not added to the first server's list,
// where a row of that name would stand for an object the first server does not keep.
TEST_F(MainWindowTest, ANewServerObjectJoinsTheListOnlyWhenTheListShowsItsServer)
{
    SetPrivileges({SA_PRIV_STORAGE});
    MakeWindow(true);
    OpenTreeItem(LoadResString(SA_STR_TREE_OBJSERVERCONFIG));   // under the first server
    CSAObjServer *pShown = Doc()->GetCurrentServer();
    ASSERT_NE(pShown, nullptr);
    CSAObjServer *pOther = nullptr;
    ObjServers()->ForEachItem([&](const CString &, CSAObject *p) {
        if (p != pShown)
            pOther = static_cast<CSAObjServer *>(p);
    });
    ASSERT_NE(pOther, nullptr);
    const std::vector<std::string> before = Rows();
    ASSERT_EQ(std::count(before.begin(), before.end(), "STANDARD"), 1);

    auto stored = [](CSAObjServer *pServer) {
        CSAObjServerConfigContainer configs;
        configs.m_pServer = pServer;
        configs.Refresh();
        return Names(configs);
    };
    CSAObject *pShownNight = Doc()->GetContainer()->FindByName("NIGHT");
    ASSERT_NE(pShownNight, nullptr);
    {
        // The other server's NIGHT goes, so that a NIGHT can be made there anew.
        CSAObjServerConfigContainer configs;
        configs.m_pServer = pOther;
        configs.Refresh();
        ASSERT_NE(configs.FindByName("NIGHT"), nullptr);
        ASSERT_EQ(configs.FindByName("NIGHT")->Delete(), 0);
    }
    // Made on the other server, under a new name and under one the shown server keeps too.
    for (const char *name : {"OTHERCFG", "NIGHT"}) {
        SetContextServer(pOther);
        AfxTestExpectModal<CSAWcnfg>([&](CModalDriver &d, CSAWcnfg &) {
            d.Type(CSAWcnfg1::IDC_NAME, name);
            d.PressOK();
            EXPECT_TRUE(window_probe::Ended(d)) << name;
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_OBJSERVERCONFIG));
        EXPECT_TRUE(window_probe::Contains(stored(pOther), name)) << name;
        EXPECT_EQ(Rows(), before) << name;
    }
    EXPECT_EQ(Doc()->GetContainer()->FindByName("NIGHT"), pShownNight) << "the shown server's own NIGHT";
    std::vector<std::string> rows = Rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, stored(pShown));

    // Made on the shown server: listed at once.
    SetContextServer(pShown);
    AfxTestExpectModal<CSAWcnfg>([&](CModalDriver &d, CSAWcnfg &) {
        d.Type(CSAWcnfg1::IDC_NAME, "OWNCFG");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_OBJSERVERCONFIG));
    EXPECT_GE(RowOf("OWNCFG"), 0);
    rows = Rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, stored(pShown));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}
