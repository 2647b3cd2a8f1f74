// The object-server subtree of the tree: built from the DOV and KEP servers of the
// configured-server list, rebuilt with fresh server objects, and nothing left pointing at
// the old ones afterwards (context server, document server, shown container, current item).
#include "support/mainwin_fixture.h"

#include "app/ObjServerLink.h"
#include "storage/SAObjServer.h"

#include <fstream>

using namespace vlt_test;

// Fixture over MainWindowTest with two helpers: one writes the configured-server list before a
// window is made or a rebuild runs, and one reads back what the tree holds under a server item.
class ServerTreeTest : public MainWindowTest {
protected:
    // The configured-server list: the library server and the three demonstration object
    // servers with the given kinds.
    void Configure(const char *dovKind, const char *kepKind, const char *lurKind = "VLTOSLUR",
                   const char *extra = "")
    {
        // The list is written to servers.conf in the store's data directory, one name and kind per
        // line. The stream is flushed and closed when out leaves scope at the end of the method,
        // so the file is complete before the caller makes the window or rebuilds.
        std::ofstream out(m_store->dataDir() + "/servers.conf");
        // VLTLIB01 is always written with kind VLTLSDOV. extra is appended as given, so it must
        // carry its own line ending, as in "OSNEW01 VLTOSKEP\n".
        out << "VLTLIB01 VLTLSDOV\n"
            << "OSDOV01 " << dovKind << "\n"
            << "OSKEP01 " << kepKind << "\n"
            << "OSLUR01 " << lurKind << "\n"
            << extra;
    }
    // Renders each child of hServer, in tree order, as its text followed by its item data in
    // brackets: a child with text "STR 33150" and data 9 reads "STR 33150 [9]". An item without
    // children gives an empty vector.
    std::vector<std::string> KindsUnder(HTREEITEM hServer) const
    {
        std::vector<std::string> kinds;
        for (HTREEITEM h = TreeCtrl().GetChildItem(hServer); h; h = TreeCtrl().GetNextSiblingItem(h))
            kinds.push_back(std::string(TreeCtrl().GetItemText(h).GetString()) + " [" +
                            std::to_string(TreeCtrl().GetItemData(h)) + "]");
        return kinds;
    }
    // Server items carry their CSAObjServer pointer as item data, while kind items carry a type
    // code, so this cast means something only on a server item.
    CSAObjServer *ServerOf(HTREEITEM h) const { return reinterpret_cast<CSAObjServer *>(TreeCtrl().GetItemData(h)); }
};

// The children every shown object server holds, in tree order, as KindsUnder renders them. Opening
// the first one makes the document's type code 9 in the rebuild test, so the bracketed data is the
// kind's type code.
static const std::vector<std::string> kNineKinds = {
    "STR 33150 [9]",  "STR 33143 [12]", "STR 33147 [10]", "STR 33145 [14]", "STR 33144 [13]",
    "STR 33148 [7]",  "STR 33151 [17]", "STR 33149 [8]",  "STR 33142 [11]",
};

// The default list plus privileges 110 and 103 give a group with data 0 at the root, holding one
// item per shown server. The names are sorted before comparing because the test does not fix their
// order under the group.
TEST_F(ServerTreeTest, TwoServersStandInAGroupFirstInTheTree)
{
    SetPrivileges({110, 103});
    MakeWindow(true);
    HTREEITEM hGroup = TreeCtrl().GetRootItem();
    ASSERT_NE(hGroup, nullptr);
    EXPECT_EQ(TreeCtrl().GetItemText(hGroup), "STR 33043");
    EXPECT_EQ(TreeCtrl().GetItemData(hGroup), 0u);
    std::vector<std::string> names;
    for (HTREEITEM h = TreeCtrl().GetChildItem(hGroup); h; h = TreeCtrl().GetNextSiblingItem(h)) {
        names.push_back(TreeCtrl().GetItemText(h).GetString());
        EXPECT_EQ(KindsUnder(h), kNineKinds);
        int image = -1, selected = -1;
        // Only each server's first kind item is checked. Image 0 is what a kind item shows while
        // another item is current; tree_test shows 1 on the opened item.
        TreeCtrl().GetItemImage(TreeCtrl().GetChildItem(h), image, selected);
        EXPECT_EQ(image, 0);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OSDOV01", "OSKEP01"}));   // LUR is not shown
    EXPECT_EQ(m_pFrame->GetObjServerMap()->GetCount(), 2);
    // The server group comes before the STR 33051 item, so the server subtree is first in the
    // tree.
    EXPECT_EQ(TreeCtrl().GetItemText(TreeCtrl().GetNextSiblingItem(hGroup)), "STR 33051");
}

TEST_F(ServerTreeTest, OneServerIsARootItemNamedWithTheGroupText)
{
    // VLTOSBAZ is not shown, so OSDOV01 is the only server left. It becomes a root item itself,
    // and its text joins the server name with the group text.
    Configure("VLTOSDOV", "VLTOSBAZ");
    SetPrivileges({110});
    MakeWindow(true);
    HTREEITEM hServer = TreeCtrl().GetRootItem();
    ASSERT_NE(hServer, nullptr);
    EXPECT_EQ(TreeCtrl().GetItemText(hServer), "OSDOV01 STR 33043");
    EXPECT_EQ(ServerOf(hServer)->GetName(), "OSDOV01");
    EXPECT_EQ(KindsUnder(hServer), kNineKinds);
    EXPECT_EQ(TreeCtrl().GetNextSiblingItem(hServer), nullptr);
    int image = -1, selected = -1;
    HTREEITEM hSettings = TreeCtrl().GetChildItem(hServer);
    // Walks to the last child of the server, which holds image 2 and is the storage-settings item.
    while (TreeCtrl().GetNextSiblingItem(hSettings))
        hSettings = TreeCtrl().GetNextSiblingItem(hSettings);
    TreeCtrl().GetItemImage(hSettings, image, selected);
    EXPECT_EQ(image, 2);   // the storage-settings item
}

TEST_F(ServerTreeTest, NoSuitableServerLeavesTheEmptyGroupThatSaysSo)
{
    // Neither BAZ nor LUR is shown. The tree keeps only the group, with item data 5, and opening
    // it shows message 4620 and no container.
    Configure("VLTOSBAZ", "VLTOSLUR");
    SetPrivileges({110});
    MakeWindow(true);
    EXPECT_EQ(DumpTree(), std::vector<std::string>{"STR 33043 [5]"});
    EXPECT_FALSE(m_pFrame->HasObjServers());
    OpenTreeItem("STR 33043");
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{4620});
    EXPECT_EQ(Doc()->GetContainer(), nullptr);
}

TEST_F(ServerTreeTest, WithoutPrivilege110NoServerSubtree)
{
    SetPrivileges({103});
    MakeWindow(true);
    EXPECT_EQ(DumpTree(), std::vector<std::string>{"STR 33051 [19]"});
    // Without 110 the frame has no server map at all, a null pointer rather than an empty map.
    EXPECT_EQ(m_pFrame->GetObjServerMap(), nullptr);
}

TEST_F(ServerTreeTest, StorageNewCommandsFollowTheContextServersPlatform)
{
    SetPrivileges({110});
    MakeWindow(true);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(189));
    // Expands the root and the named server, then finds the server's child whose item data is 14.
    // It right-clicks just inside that child's text rectangle. The adapted popup must be sub-menu
    // 2 of menu 189, and the context server must become the clicked item's server.
    auto rightClickVolumesOf = [&](const char *server) {
        HTREEITEM hServer = FindTreeItem(server);
        TreeCtrl().Expand(TreeCtrl().GetRootItem(), TVE_EXPAND);
        TreeCtrl().Expand(hServer, TVE_EXPAND);
        HTREEITEM hVolumes = TreeCtrl().GetChildItem(hServer);
        while (hVolumes && TreeCtrl().GetItemData(hVolumes) != 14)
            hVolumes = TreeCtrl().GetNextSiblingItem(hVolumes);
        CRect r;
        EXPECT_TRUE(TreeCtrl().GetItemRect(hVolumes, &r, TRUE));
        CMenu *pPopup = Tree()->AdaptContextMenu(&menu, CPoint(r.left + 2, r.top + 2));
        EXPECT_EQ(pPopup, menu.GetSubMenu(2));   // the volume popup
        EXPECT_EQ(m_pFrame->GetContextServer(), ServerOf(hServer));
    };
    rightClickVolumesOf("OSDOV01");
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32793));
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32794));
    EXPECT_FALSE(m_pFrame->IsNewCommandAllowed(32792));   // LUR or KEP only
    rightClickVolumesOf("OSKEP01");
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32793));
    EXPECT_FALSE(m_pFrame->IsNewCommandAllowed(32794));   // DOV only
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32792));
    // Without a context, the tree's servers decide (DOV and KEP, no LUR).
    m_pFrame->SetContextServer(nullptr);
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32794));
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32792));
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32796));
}

TEST_F(ServerTreeTest, ARebuildLeavesNothingPointingAtTheOldServers)
{
    SetPrivileges({110});
    MakeWindow(true);
    TreeCtrl().Expand(TreeCtrl().GetRootItem(), TVE_EXPAND);
    HTREEITEM hDov = FindTreeItem("OSDOV01");
    CSAObjServer *pOld = ServerOf(hDov);
    HTREEITEM hKind = TreeCtrl().GetChildItem(hDov);   // type 9
    TreeCtrl().SelectItem(hKind);
    // Opening the selected kind sets the document's type code and server and the tree's current
    // item. The asserts below fix the state the rebuild must carry over.
    Tree()->OpenItem();
    ASSERT_EQ(Doc()->GetTypeCode(), 9);
    ASSERT_EQ(Doc()->GetCurrentServer(), pOld);
    ASSERT_EQ(Tree()->GetCurrentItem(), hKind);
    // The old object is made the context server so that the rebuild can be seen clearing it.
    m_pFrame->SetContextServer(pOld);

    // Rebuilt with the same servers: fresh objects; the list is shown again on the new
    // server of the same name, and the current item is its kind item there.
    EXPECT_EQ(Tree()->RebuildServerTree(), 0);
    // The context server is cleared, not moved to the new object of the same name.
    EXPECT_EQ(m_pFrame->GetContextServer(), nullptr);
    CSAObjServer *pNew = Doc()->GetCurrentServer();
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetName(), "OSDOV01");
    // The document's server is the map's entry for that name, so the document followed the name
    // onto the fresh object instead of keeping pOld.
    EXPECT_EQ(m_pFrame->GetObjServerMap()->FindByName("OSDOV01"), pNew);
    EXPECT_EQ(Doc()->GetContainer()->m_pServer, pNew);
    EXPECT_EQ(Doc()->GetTypeCode(), 9);
    HTREEITEM hCurrent = Tree()->GetCurrentItem();
    ASSERT_NE(hCurrent, nullptr);
    EXPECT_EQ(TreeCtrl().GetItemData(hCurrent), 9u);
    // The current item's parent carries pNew as item data, so the current item lies in the new
    // subtree.
    EXPECT_EQ(ServerOf(TreeCtrl().GetParentItem(hCurrent)), pNew);

    // The server leaves the tree (its platform is no longer DOV or KEP): the shown kind goes.
    Configure("VLTOSBAZ", "VLTOSKEP");
    EXPECT_EQ(Tree()->RebuildServerTree(), 0);
    // Each reference to the server that left is reset: the document's server and container, type
    // code 0, the current tree item, the list rows, and the history combo, which is disabled.
    EXPECT_EQ(Doc()->GetCurrentServer(), nullptr);
    EXPECT_EQ(Doc()->GetContainer(), nullptr);
    EXPECT_EQ(Doc()->GetTypeCode(), 0);
    EXPECT_EQ(Tree()->GetCurrentItem(), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    // With type code 0 the refresh makes no container.
    List()->RefreshByTypeCode();   // nothing to show again
    EXPECT_EQ(Doc()->GetContainer(), nullptr);
    EXPECT_EQ(TreeCtrl().GetItemText(TreeCtrl().GetRootItem()), "OSKEP01 STR 33043");
}

TEST_F(ServerTreeTest, AFailedServerListBuildsNoServerItems)
{
    SetPrivileges({110, 103});
    // The next Qv3Adm_QueryObjServers call fails with 6052 as both result and rc. The first build
    // therefore gets no server list, shows one message and inserts no server group.
    qv3test::FailNext("Qv3Adm_QueryObjServers", {.result = 6052, .rc = 6052});
    MakeWindow(true);
    EXPECT_EQ(DumpTree(), std::vector<std::string>{"STR 33051 [19]"});
    EXPECT_FALSE(m_pFrame->HasObjServers());
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
    // The next rebuild reads them again and deletes nothing it did not insert.
    EXPECT_EQ(Tree()->RebuildServerTree(), 0);
    // The rebuild puts the group back at the root, ahead of the STR 33051 item the failed build
    // had kept.
    EXPECT_EQ(TreeCtrl().GetItemText(TreeCtrl().GetRootItem()), "STR 33043");
    EXPECT_EQ(TreeCtrl().GetItemText(TreeCtrl().GetNextSiblingItem(TreeCtrl().GetRootItem())), "STR 33051");
}

TEST_F(ServerTreeTest, ServerChoiceCommandShowsTheEmptyChoice)
{
    SetPrivileges({110});
    MakeWindow(true);
    EXPECT_TRUE(AfxTestCommandState(m_pFrame, 32810).bEnabled);   // no rule
    // The driver runs while dialog 4950 is up. By then message 4620 has been taken and list 4951
    // is empty, so OK stays disabled and only Cancel leaves.
    AfxTestExpectModal(4950, [&](CModalDriver &d) {
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{4620});
        EXPECT_TRUE(d.Items(4951).empty());
        EXPECT_FALSE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32810));
}

TEST_F(ServerTreeTest, ANewObjectServerJoinsListAndTreeAtOnceAndItsDeleteRemovesItFromBoth)
{
    // OSNEW01 is configured with kind KEP, yet the rows list only the three demonstration servers.
    // Creating it through editor 6900 adds a row and, because it is configured as KEP, also a tree
    // item.
    Configure("VLTOSDOV", "VLTOSKEP", "VLTOSLUR", "OSNEW01 VLTOSKEP\n");
    SetPrivileges({110, 112});
    MakeWindow(true);
    OpenTreeItem("STR 33087");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
    AfxTestExpectModal(6900, [](CModalDriver &d) {
        d.Type(6902, "OSNEW01");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32813));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01", "OSNEW01"}));
    EXPECT_NE(FindTreeItem("OSNEW01"), nullptr);
    // The map holds DOV, KEP and the new KEP server. LUR is not held.
    EXPECT_EQ(m_pFrame->GetObjServerMap()->GetCount(), 3);

    // Row 3 is OSNEW01, the fourth of the rows. Deleting it through dialog 180 takes it off the
    // list and out of the tree and leaves no current item.
    ListCtrl().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    AfxTestExpectModal(180, [](CModalDriver &d) { d.PressOK(); });
    List()->RunDeleteDialog();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
    EXPECT_EQ(FindTreeItem("OSNEW01"), nullptr);
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
}

TEST_F(ServerTreeTest, CopyRunsTheEditorPerSelectedItemAndKeepsOnlyCreatedCopies)
{
    SetPrivileges({110, 112});
    MakeWindow(true);
    OpenTreeItem("STR 33087");
    ASSERT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
    // The list view is made active so that the copy command acts on the list's selection.
    m_pFrame->ActivateListView();
    ListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Counts the editors the copy opens. The two expectations below are consumed in order, one per
    // selected row.
    int nEditors = 0;
    // One editor per selected server, in the selection container's order: the first copy is
    // cancelled (nothing is left of it), the second is created as OSDOV02.
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        ++nEditors;
        EXPECT_EQ(d.Text(6902), "");   // a copy opens without a name
        d.PressCancel();
    });
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        ++nEditors;
        d.Type(6902, "OSDOV02");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestCommandState(m_pFrame, ID_EDIT_COPY).bEnabled);
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_EQ(nEditors, 2);
    // Only OSDOV02 is added. The cancelled first copy leaves no row behind.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSDOV02", "OSKEP01", "OSLUR01"}));
    EXPECT_NE(FindTreeItem("OSDOV02"), nullptr);   // configured as DOV: in the tree at once
}

TEST_F(ServerTreeTest, TheStorageSettingsNodeEmptiesTheListKeepsTheCurrentItemAndOpensTheSettings)
{
    Configure("VLTOSDOV", "VLTOSBAZ");   // one server: its storage settings are the only ones
    SetPrivileges({110, 103});
    MakeWindow(true);
    // Opening the privilege sets gives four rows. Selecting row 1 sets a current item and enables
    // the history combo, which the settings node must undo.
    OpenTreeItem("STR 33051");
    ASSERT_EQ(Rows().size(), 4u);
    ListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_NE(Doc()->GetCurrentItem(), nullptr);
    HTREEITEM hCurrent = Tree()->GetCurrentItem();
    ASSERT_NE(hCurrent, nullptr);
    EXPECT_TRUE(m_pFrame->GetHistoryCombo().IsWindowEnabled());

    // The settings of the node's server open (the list already emptied behind them).
    AfxTestExpectModal(2120, [&](CModalDriver &d) {
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(d.Text(2121).Left(1), "/") << "the DOV server's own settings";
        d.PressCancel();
    });
    // STR 33142 is the last kind under each server, with item data 11 in kNineKinds. With one
    // server it is unique, so OpenTreeItem reaches that server's settings node.
    OpenTreeItem("STR 33142");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Doc()->GetContainer(), nullptr);
    EXPECT_EQ(Doc()->GetCurrentItem(), nullptr);
    EXPECT_EQ(Doc()->GetSelected(), -1);
    EXPECT_EQ(Tree()->GetCurrentItem(), hCurrent);   // the privilege-set item stays current
    EXPECT_FALSE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    // No message is shown on the way.
    EXPECT_TRUE(TakeMessageNumbers().empty());
}
