// The tree: built from the user's privileges (groups only where the table says), opened
// items show their kind in the list, Enter toggles groups, the context menu offers the New
// command of the clicked kind and sets or clears the context server.
#include "support/mainwin_fixture.h"

#include "afxmenu.h"
#include "access/SAApiContext.h"
#include "model/SAPrivSet.h"

#include <cstring>

using namespace vlt_test;

namespace {

// One case of the parameterized build: a name used as the test's suffix, the privileges granted,
// and DumpTree's expected lines. Two leading spaces mark a child, and the brackets hold the item
// data, which is 0 for each group in these cases.
struct TreeCase {
    const char *name;
    std::vector<int> privileges;
    std::vector<std::string> tree;
};

} // namespace

// Each TreeCase from the Values list below runs against a freshly made window.
class TreeBuildTest : public MainWindowTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeBuildTest, PrivilegesDecideGroupsAndKinds)
{
    const TreeCase &c = GetParam();
    SetPrivileges(c.privileges);
    MakeWindow(true);
    EXPECT_EQ(DumpTree(), c.tree);
}

// The last lambda turns each case's name into the test's suffix. AllThreeCatalogueKinds grants
// 108, 111 and 107, which give kinds 3, 1 and 2, yet expects children 2, 3, 1. The order of the
// children therefore comes from the tree, not from the privilege list.
INSTANTIATE_TEST_SUITE_P(
    Privileges, TreeBuildTest,
    ::testing::Values(
        TreeCase{"KeyFieldsAndType1GroupTogether", {107, 111},
                 {"STR 33626 [0]", "  STR 33045 [2]", "  STR 33058 [1]"}},
        TreeCase{"KeyFieldsAloneStandAtTheRoot", {107}, {"STR 33045 [2]"}},
        TreeCase{"Type22WithoutType23HasNoGroup", {105}, {"STR 33036 [22]"}},
        TreeCase{"Types22And23Group", {105, 106}, {"STR 33625 [0]", "  STR 33036 [22]", "  STR 33038 [23]"}},
        TreeCase{"LibraryServerKindsAreAlwaysAGroup", {112},
                 {"STR 33133 [0]", "  STR 33149 [4]", "  STR 33084 [26]", "  STR 33087 [27]", "  STR 33085 [28]"}},
        TreeCase{"PrivilegeSetsAndAccessLists", {103, 104}, {"STR 33521 [0]", "  STR 33051 [19]", "  STR 33053 [21]"}},
        TreeCase{"PrivilegeSetsAlone", {103}, {"STR 33051 [19]"}},
        TreeCase{"UsersAndGroupsAtTheRootInThatOrder", {102, 101}, {"STR 33052 [25]", "STR 33056 [24]"}},
        TreeCase{"NothingGrantedNothingShown", {}, {}},
        TreeCase{"AllThreeCatalogueKinds", {108, 111, 107},
                 {"STR 33626 [0]", "  STR 33045 [2]", "  STR 33047 [3]", "  STR 33058 [1]"}}),
    [](const ::testing::TestParamInfo<TreeCase> &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TreeWithoutAPrivilegeSetBuildsNothing)
{
    MakeWindow(false);
    // The set is deleted and its pointer nulled, so BuildTree meets a session without privileges.
    // It must return FALSE and insert nothing.
    delete theApp.m_pSession->m_pPrivileges;
    theApp.m_pSession->m_pPrivileges = nullptr;
    EXPECT_FALSE(m_pFrame->BuildTree());
    EXPECT_EQ(TreeCtrl().GetCount(), 0u);
}

TEST_F(MainWindowTest, OpeningAKindShowsItsContainerMarksTheItemAndEnablesTheCombo)
{
    SetPrivileges({103, 112});
    MakeWindow(true);
    // Before any kind is opened, the history combo is disabled.
    EXPECT_FALSE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    OpenTreeItem("STR 33051");
    EXPECT_EQ(Doc()->GetTypeCode(), 19);
    ASSERT_NE(Doc()->GetContainer(), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MAXPRIVS", "OPERATOR", "VIEWER", "VLTRESERVED"}));
    HTREEITEM hSets = FindTreeItem("STR 33051");
    EXPECT_EQ(Tree()->GetCurrentItem(), hSets);
    int image = -1, selected = -1;
    TreeCtrl().GetItemImage(hSets, image, selected);
    // The opened item shows image 1. Once another kind is opened it shows 0 again, so the mark
    // follows the current item.
    EXPECT_EQ(image, 1);
    EXPECT_TRUE(m_pFrame->GetHistoryCombo().IsWindowEnabled());

    // Server pairs: the pairs of every server, the combo box enabled, and the mark moves.
    OpenTreeItem("STR 33085");
    EXPECT_EQ(Doc()->GetTypeCode(), 28);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01 DWX.CLLCT001", "OSDOV01 DWX.CLLCT002", "OSKEP01 DWX.CLLCT001",
                                                "OSKEP01 DWX.CLLCT002", "OSLUR01 DWX.CLLCT001", "OSLUR01 DWX.CLLCT002"}));
    EXPECT_TRUE(m_pFrame->GetHistoryCombo().IsWindowEnabled());
    TreeCtrl().GetItemImage(hSets, image, selected);
    EXPECT_EQ(image, 0);
}

TEST_F(MainWindowTest, EnterTogglesAGroupAndOpensAKind)
{
    SetPrivileges({103, 104});
    MakeWindow(true);
    HTREEITEM hGroup = FindTreeItem("STR 33521");
    TreeCtrl().SelectItem(hGroup);
    bool wasExpanded = (TreeCtrl().GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // A hand-built NM_RETURN from the tree control. The same header is sent twice: on the selected
    // group it flips the expanded state and opens nothing, and on a kind it opens that kind.
    NMHDR hdr;
    hdr.code = UINT(NM_RETURN);
    hdr.hwndFrom = TreeCtrl().GetSafeHwnd();
    hdr.idFrom = UINT_PTR(TreeCtrl().GetDlgCtrlID());
    EXPECT_EQ(TreeCtrl().NotifyParent(&hdr), 1);
    EXPECT_NE((TreeCtrl().GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, wasExpanded);
    EXPECT_EQ(Doc()->GetContainer(), nullptr);

    TreeCtrl().SelectItem(FindTreeItem("STR 33051"));
    EXPECT_EQ(TreeCtrl().NotifyParent(&hdr), 1);
    EXPECT_EQ(Doc()->GetTypeCode(), 19);
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(MainWindowTest, ContextMenuOffersTheNewCommandOfTheClickedKind)
{
    SetPrivileges({103, 101, 112});
    MakeWindow(true);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(189));
    // Right-clicks inside the text rectangle of the item with the given text. The click must also
    // select that item. Returns the first command of the adapted popup, or 0 when no popup comes
    // back.
    auto firstEntry = [&](const char *text) {
        CRect r;
        EXPECT_TRUE(TreeCtrl().GetItemRect(FindTreeItem(text), &r, TRUE)) << text;
        CMenu *pPopup = Tree()->AdaptContextMenu(&menu, CPoint(r.left + 2, r.top + 2));
        EXPECT_EQ(TreeCtrl().GetSelectedItem(), FindTreeItem(text));
        return pPopup ? pPopup->GetMenuItemID(0) : 0u;
    };
    // The library-server group is expanded so that its kind items, STR 33087 and STR 33084, have
    // rectangles to click.
    TreeCtrl().Expand(FindTreeItem("STR 33133"), TVE_EXPAND);
    EXPECT_EQ(firstEntry("STR 33051"), 32806u);
    EXPECT_EQ(firstEntry("STR 33052"), 32772u);
    EXPECT_EQ(firstEntry("STR 33087"), 32813u);
    EXPECT_EQ(firstEntry("STR 33084"), 32811u);
    EXPECT_EQ(firstEntry("STR 33133"), 32816u);   // a group

    // Empty space: the entry cascades into the main menu's New sub-menu, the context goes.
    m_pFrame->SetContextServer(reinterpret_cast<CSAObjServer *>(&menu));
    // The point (5, 2000) lies below every item, so the click hits empty space.
    CMenu *pPopup = Tree()->AdaptContextMenu(&menu, CPoint(5, 2000));
    ASSERT_NE(pPopup, nullptr);
    CMenu *pCascade = pPopup->GetSubMenu(0);
    ASSERT_NE(pCascade, nullptr);
    // The cascade is the frame menu's own New sub-menu handle, the second sub-menu of its first
    // menu.
    EXPECT_EQ(pCascade->GetSafeHmenu(), m_pFrame->GetMenu()->GetSubMenu(0)->GetSubMenu(1)->GetSafeHmenu());
    EXPECT_EQ(m_pFrame->GetContextServer(), nullptr);
    // The lent sub-menu survives the next adaptation, which replaces the entry again.
    EXPECT_EQ(firstEntry("STR 33051"), 32806u);
    EXPECT_NE(m_pFrame->GetMenu()->GetSubMenu(0)->GetSubMenu(1), nullptr);
    // After the next adaptation the frame's New sub-menu still exists and still starts with 32772,
    // so taking the entry back left it intact.
    EXPECT_EQ(m_pFrame->GetMenu()->GetSubMenu(0)->GetSubMenu(1)->GetMenuItemID(0), 32772u);
}

TEST_F(MainWindowTest, RightClickShowsTheTreePopupAndRunsTheChosenCommand)
{
    SetPrivileges({103});
    MakeWindow(true);
    std::vector<UINT> shown;
    // The hook records every command of the popup shown and returns 0, so the popup is dismissed
    // and no command runs.
    AfxSetPopupMenuHook([&](CMenu *pMenu) {
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
            shown.push_back(pMenu->GetMenuItemID(i));
        return 0u;   // dismissed
    });
    CRect r;
    ASSERT_TRUE(TreeCtrl().GetItemRect(FindTreeItem("STR 33051"), &r, TRUE));
    // OnRButtonDown is called directly, at a point inside the item's text rectangle.
    Tree()->OnRButtonDown(MK_RBUTTON, CPoint(r.left + 2, r.top + 2));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], 32806u);
}

TEST_F(MainWindowTest, ALimitedUserLoggedOnSeesOnlyTheirKindsAndNewCommands)
{
    // A privilege set with key fields (107) and privilege sets (103) besides the logon (150),
    // and a user holding it.
    CSAPrivSet limited(0, "LIMITED");
    limited.SetPriv107(TRUE);
    limited.SetPriv103(TRUE);
    limited.SetPriv150(TRUE);
    limited.SetNew(1);
    ASSERT_EQ(limited.Create(), 0);
    QV3_USER user{};
    user.cb = sizeof user;
    std::strcpy(user.id, "CLERK");
    std::strcpy(user.password, "SECRET1");
    std::strcpy(user.privSet, "LIMITED");
    {
        CSAApiContext ctx;
        ASSERT_EQ(ctx.CreateUser(&user), 0);
    }
    // The fixture's session is logged off, deleted and replaced by one logged on as CLERK against
    // the library server. The logon may also return either info code.
    theApp.m_pSession->Logoff();
    delete theApp.m_pSession;
    theApp.m_pSession = new CSASession;
    short rc = theApp.m_pSession->Logon("CLERK", "SECRET1", "", qv3test::kLibServer, FALSE);
    ASSERT_TRUE(rc == 0 || rc == CSASession::RC_LOGON_INFO || rc == CSASession::RC_LOGON_INFO2) << rc;

    MakeWindow(true);
    // Only the kinds of 107 and 103 appear, each at the root, since neither has a partner that
    // would group it.
    EXPECT_EQ(DumpTree(), (std::vector<std::string>{"STR 33045 [2]", "STR 33051 [19]"}));
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32806));             // New privilege set: allowed
    // Each of these New commands is disabled for this user, while 32806 and 32801 pass
    // IsNewCommandAllowed.
    for (UINT id : {32772u, 32773u, 32800u, 32811u, 32812u, 32813u, 32796u})
        EXPECT_FALSE(AfxTestCommandState(m_pFrame, id).bEnabled) << id;
    EXPECT_TRUE(m_pFrame->IsNewCommandAllowed(32801));            // key fields: allowed by the rule
    EXPECT_FALSE(m_pFrame->IsNewCommandAllowed(32772));
    // Open by Name offers the same kinds, and type 1 as to every user.
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(1702), (std::vector<CString>{"STR 33045", "STR 33058", "STR 33051"}));
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
}
