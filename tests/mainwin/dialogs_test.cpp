// The open-by-name and find dialogs.
#include "support/mainwin_fixture.h"

#include "app/FindDlg.h"
#include "app/ObjServerLink.h"
#include "app/OpenDlg.h"

#include "app/SAKinds.h"
#include "library/SAWpriv.h"
#include "storage/SAObjServer.h"
#include "storage/SAWcnfg.h"
#include "storage/SAWcnfg1.h"
#include "model/SAPrivSet.h"

#include <QApplication>
#include <QMainWindow>

using namespace vlt_test;

TEST_F(MainWindowTest, OpenOffersTheKindsTheUserMayOpen)
{
    struct Case {
        std::vector<int> privileges;
        std::vector<CString> kinds;
    } cases[] = {
        // Type-1 objects are offered to every user.
        {{103}, {"STR 33058", "STR 33051"}},   // privilege sets
        {{101, 102, 104}, {"STR 33058", "STR 33053", "STR 33054", "STR 33056"}},   // users, groups and access lists
        {{103, 112}, {"STR 33040", "STR 33084", "STR 33085", "STR 33087", "STR 33058", "STR 33051"}},
        // The tree holds object servers: the storage kinds with an editor (types 9, 12, 10, 14, 13, 7, 17, 8).
        {{110}, {"STR 33082", "STR 33076", "STR 33079", "STR 33078", "STR 33077", "STR 33080", "STR 33083", "STR 33081", "STR 33058"}},
    };
    MakeWindow(true);
    // Without privilege 110 no storage kind is offered although the tree's servers are there.
    ASSERT_EQ(ObjServers()->GetCount(), 2);
    for (const Case &c : cases) {
        SetPrivileges(c.privileges);
        AfxTestExpectModal(1700, [&](CModalDriver &d) {
            EXPECT_EQ(d.Items(1702), c.kinds);
            EXPECT_FALSE(d.Enabled(1703));
            EXPECT_FALSE(d.Enabled(IDOK));
            d.PressCancel();
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
    }
}

TEST_F(MainWindowTest, OpenNeedsKindAndNameAndStaysOpenForAnUnknownName)
{
    SetPrivileges({112});
    MakeWindow(true);
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        d.Type(1701, "  NOSUCHSET ");
        EXPECT_FALSE(d.Enabled(IDOK));   // no kind yet
        d.ChooseComboItem(1702, 0);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressOK();
        // The server is not in the catalogue: its message, and the dialog stays with its inputs.
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);
        EXPECT_EQ(d.Text(1701), "  NOSUCHSET ");
        EXPECT_EQ(d.Selection(1702), (std::vector<int>{0}));
        d.Type(1701, "   ");
        EXPECT_FALSE(d.Enabled(IDOK));   // a blank name does not count
        d.PressCancel();
    });
    CSAOpenDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A failed storage logon of the chosen server shows its one message and keeps the dialog open
// with its inputs; the next OK logs on and opens the object on that server.
TEST_F(MainWindowTest, OpenStaysOpenAfterAFailedLogonOfTheChosenServer)
{
    SetPrivileges({SA_PRIV_STORAGE});
    MakeWindow(true);
    CSAObjServer *pServer = TreeServer("OSKEP01");
    ASSERT_NE(pServer, nullptr);
    ASSERT_FALSE(pServer->IsStorageLoggedOn());
    AfxTestExpectModal(CSAOpenDlg::IDD, [&](CModalDriver &d) {
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_KIND, LoadResString(SA_STR_OPEN_OBJSERVERCONFIG).GetString()));
        EXPECT_FALSE(d.Enabled(IDOK)) << "no server chosen yet";
        d.Type(CSAOpenDlg::IDC_NAME, "NIGHT");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no server chosen yet";
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_SERVER, "OSKEP01"));
        EXPECT_TRUE(d.Enabled(IDOK));
        qv3test::FailNext("Qv3VOXLogonTIKU", {.result = 9942, .rc = 9942});
        d.PressOK();   // no editor is scripted: none may open
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_FALSE(pServer->IsStorageLoggedOn());
        EXPECT_EQ(d.Text(CSAOpenDlg::IDC_SERVER), "OSKEP01");
        EXPECT_EQ(d.Text(CSAOpenDlg::IDC_NAME), "NIGHT");
        AfxTestExpectModal<CSAWcnfg>([](CModalDriver &s, CSAWcnfg &) {
            EXPECT_EQ(s.Text(CSAWcnfg1::IDC_NAME), "NIGHT");
            s.PressCancel();
        });
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
    EXPECT_TRUE(pServer->IsStorageLoggedOn());
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

// A privilege set opened by its name shows in its sheet, read-only.
TEST_F(MainWindowTest, OpenByNameShowsAPrivilegeSetReadOnly)
{
    SetPrivileges({103});
    MakeWindow(true);
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        ASSERT_EQ(d.Items(1702), (std::vector<CString>{"STR 33058", "STR 33051"}));
        d.ChooseComboItem(1702, 1);
        d.Type(1701, " maxprivs ");
        AfxTestExpectModal<CSAWpriv>([](CModalDriver &s, CSAWpriv &) {
            EXPECT_EQ(s.Text(6226), "MAXPRIVS");
            EXPECT_FALSE(s.Enabled(IDOK));
            s.PressCancel();
        });
        d.PressOK();
    });
    CSAOpenDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);   // the sheet ran
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_CreatePrivSet").empty());
}

TEST_F(MainWindowTest, OpenWithoutAPrivilegeSetShowsNoKinds)
{
    MakeWindow(true);
    delete theApp.m_pSession->m_pPrivileges;
    theApp.m_pSession->m_pPrivileges = nullptr;
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        EXPECT_TRUE(d.Items(1702).empty());
        d.PressCancel();
    });
    CSAOpenDlg dlg;
    dlg.DoModal();
}

class FindTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({103});
        MakeWindow(true);
        OpenTreeItem("STR 33051");   // MAXPRIVS, OPERATOR, VIEWER, VLTRESERVED
        m_pFrame->GetMainWindowWidget()->activateWindow();
        m_pFrame->GetSplitter().SetActivePane(0, 0);
        QApplication::processEvents();
        ListCtrl().SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    }
};

TEST_F(FindTest, FindSelectsTheFirstMatchEvenAboveTheFocusedRowAndActivatesTheList)
{
    AfxTestExpectModal(1725, [&](CModalDriver &d) {
        d.Type(1726, "op");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, 32775));
    EXPECT_EQ(List()->GetFocusedIndex(), 1);
    EXPECT_EQ(ListCtrl().GetSelectedCount(), 1u);
    EXPECT_TRUE(m_pFrame->IsListViewActive());
    int row = -1, col = -1;
    m_pFrame->GetSplitter().GetActivePane(&row, &col);
    EXPECT_EQ(col, 1);
}

TEST_F(FindTest, NoMatchShowsTheMessageAndKeepsTheDialog)
{
    AfxTestExpectModal(1725, [&](CModalDriver &d) {
        d.Type(1726, "QQ");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{2190}));
        EXPECT_EQ(m_recorder->messageBoxes.back().style & 0xF0u, UINT(MB_ICONINFORMATION));
        d.Key(VK_RETURN);   // Enter is the dialog's, not the history's: it finds again
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{2190}));
        d.PressCancel();
    });
    CSAFindDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(List()->GetFocusedIndex(), 2);
}
