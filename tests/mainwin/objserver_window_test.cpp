// Object servers in the main window: a new object server made with the New command and its
// editor appears in the list and in the tree at once, is still there after a restart,
// follows a rename, and goes from both when it is deleted; the tree's server set and the
// frame's helpers over the storage layer (the empty server choice, a prototype's server).
#include "support/mainwin_fixture.h"
#include "support/object_probe.h"

#include "app/DeleteItemsDlg.h"
#include "app/ObjServerLink.h"
#include "qv3records.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntityBase.h"

#include <algorithm>

using namespace vlt_test;

namespace {

enum : UINT {
    ID_NEW_OBJSERVER = 32813,
    STRING_OBJSERVERS = 33087,   // the tree item of the object-server list
};

using window_probe::Contains;

// A storage item of no particular kind.
class CTestEntity : public CSAStorageEntityBase {};

} // namespace

class ObjServerEndToEndTest : public MainWindowTest {
protected:
    void OpenServerList() { OpenTreeItem("STR 33087"); }
    // Ends the program and starts it again on the same data.
    void Restart()
    {
        DestroyWindow();
        EXPECT_EQ(theApp.m_pSession, nullptr) << "closing the window logged off";
        m_store->reopen();
        LogOn();
        MakeWindow();
    }
};

TEST_F(ObjServerEndToEndTest, ANewServerIsListedAndInTheTreeAtOnceAndAfterARestart)
{
    // The demonstration configures OSDOV02 without defining it: defining it makes it usable.
    MakeWindow();
    OpenServerList();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
    std::vector<std::string> tree = TreeServers();
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(tree, (std::vector<std::string>{"OSDOV01", "OSKEP01"}));

    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(6902, "OSDOV02");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_NEW_OBJSERVER));
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_TRUE(Contains(Rows(), "OSDOV02"));
    EXPECT_TRUE(Contains(TreeServers(), "OSDOV02"));
    EXPECT_EQ(TreeServers().size(), 3u);
    EXPECT_EQ(Tree()->GetServers()->GetCount(), 3);

    Restart();
    EXPECT_TRUE(Contains(TreeServers(), "OSDOV02"));
    OpenServerList();
    EXPECT_TRUE(Contains(Rows(), "OSDOV02"));
}

TEST_F(ObjServerEndToEndTest, ARenamedServerFollowsInListAndTreeAndADeletedOneLeavesBoth)
{
    AddServerEntry("OSNEW01", "VLTOSKEP");
    AddServerEntry("OSNEW02", "VLTOSKEP");
    MakeWindow();
    OpenServerList();
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(6902, "OSNEW01");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_NEW_OBJSERVER));
    ASSERT_TRUE(Contains(TreeServers(), "OSNEW01"));

    // Rename through the list.
    const int nRow = RowOf("OSNEW01");
    ASSERT_GE(nRow, 0);
    ListCtrl().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(6902), "OSNEW01");
        d.Type(6902, "OSNEW02");
        d.PressOK();
    });
    List()->OpenSelectedItem();
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_TRUE(Contains(Rows(), "OSNEW02"));
    EXPECT_FALSE(Contains(Rows(), "OSNEW01"));
    EXPECT_TRUE(Contains(TreeServers(), "OSNEW02"));
    EXPECT_FALSE(Contains(TreeServers(), "OSNEW01"));
    EXPECT_NE(Doc()->GetContainer()->FindByName("OSNEW02"), nullptr);

    // Delete it through the delete dialog.
    for (int i = 0; i < ListCtrl().GetItemCount(); ++i)
        ListCtrl().SetItemState(i, 0, LVIS_SELECTED);
    ListCtrl().SetItemState(RowOf("OSNEW02"), LVIS_SELECTED, LVIS_SELECTED);
    AfxTestExpectModal(CSADeleteItemsDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(181), (std::vector<CString>{"OSNEW02"}));
        d.PressOK();
    });
    List()->RunDeleteDialog();
    EXPECT_TRUE(TakeMessageNumbers().empty());
    EXPECT_FALSE(Contains(Rows(), "OSNEW02"));
    EXPECT_FALSE(Contains(TreeServers(), "OSNEW02"));
    EXPECT_EQ(TreeServers().size(), 2u);

    Restart();
    EXPECT_FALSE(Contains(TreeServers(), "OSNEW02"));
    OpenServerList();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OSDOV01", "OSKEP01", "OSLUR01"}));
}

TEST_F(ObjServerEndToEndTest, AServerWithoutAConfiguredPlatformIsListedButNotInTheTree)
{
    MakeWindow();
    OpenServerList();
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(6902, "OSPLAIN");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_NEW_OBJSERVER));
    EXPECT_TRUE(Contains(Rows(), "OSPLAIN"));
    EXPECT_FALSE(Contains(TreeServers(), "OSPLAIN"));
}

TEST_F(ObjServerEndToEndTest, ACancelledNewServerLeavesNothing)
{
    MakeWindow();
    OpenServerList();
    AfxTestExpectModal(6900, [&](CModalDriver &d) {
        d.Type(6902, "OSNEVER");
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_NEW_OBJSERVER));
    EXPECT_FALSE(Contains(Rows(), "OSNEVER"));
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyObjServer").empty());
}

using ObjServerTreeTest = MainWindowTest;

TEST_F(ObjServerTreeTest, TheTreeKeepsOnlyDovAndKepServers)
{
    WriteMixedServerList();
    int rc = -1;
    CSAObjServerContainer *pTree = SALoadTreeServers(rc);
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Names(*pTree), (std::vector<std::string>{"OSDOV01", "OSKEP01"}));
    auto *pKep = static_cast<CSAObjServer *>(pTree->FindByName("OSKEP01"));
    ASSERT_NE(pKep, nullptr);
    EXPECT_EQ(pKep->GetName(), "OSKEP01");
    EXPECT_EQ(pKep->m_nPlatform, SA_PLATFORM_KEP);
    EXPECT_TRUE(SAServersHavePlatform(pTree, SA_PLATFORM_DOV));
    EXPECT_TRUE(SAServersHavePlatform(pTree, SA_PLATFORM_KEP));
    EXPECT_FALSE(SAServersHavePlatform(pTree, SA_PLATFORM_LUR));
    delete pTree;

    // The window's tree holds the demonstration's DOV and KEP servers.
    MakeWindow();
    ASSERT_NE(theApp.GetObjServerMap(), nullptr);
    EXPECT_EQ(Names(*theApp.GetObjServerMap()), (std::vector<std::string>{"OSDOV01", "OSKEP01"}));
}

TEST_F(ObjServerTreeTest, AFailedServerListBuildsNoTreeServersAndSaysWhy)
{
    qv3test::FailNext("Qv3Adm_ListServers", {.result = 6053, .rc = 6053});
    int rc = 0;
    CSAObjServerContainer *pTree = SALoadTreeServers(rc);
    EXPECT_EQ(rc, 6053);
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetCount(), 0);
    delete pTree;
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{6053}));
}

TEST_F(ObjServerTreeTest, TheMainWindowsHelpersUseTheChoiceAndTheLogon)
{
    MakeWindow();
    // The choice without servers or item (command 32810): message 4620, nothing chosen.
    AfxTestExpectModal(4950, [&](CModalDriver &d) {
        EXPECT_TRUE(d.Items(4951).empty());
        d.PressOK();   // disabled: nothing happens
        d.PressCancel();
    });
    EXPECT_TRUE(SARunEmptyServerChoice());
    EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{4620}));

    // Attaching a server to a storage item logs it on.
    CTestEntity item;
    CSAObjServer *pKep = TreeServer("OSKEP01");
    ASSERT_NE(pKep, nullptr);
    EXPECT_EQ(SAAttachServer(&item, pKep), 0);
    EXPECT_EQ(item.m_pServer, pKep);
    EXPECT_TRUE(pKep->IsStorageLoggedOn());
    CSAObjServer notStorage(0, "X");
    EXPECT_EQ(SAAttachServer(&notStorage, pKep), -1);
}
