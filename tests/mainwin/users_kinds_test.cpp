// Users and user groups in the main window: New, Copy, Properties, Delete and Open by Name,
// and a user deleted by another program while it is listed.
#include "support/mainwin_fixture.h"

#include "app/SAKinds.h"
#include "library/SAUser.h"
#include "library/SAUserDlg.h"
#include "library/SAUserGroupDlg.h"

#include <QApplication>

using namespace vlt_test;

class UsersKindsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        std::vector<int> all;
        for (int i = 0; i < 180; ++i)
            all.push_back(i);
        SetPrivileges(all);
        MakeWindow(true);
    }
};

TEST_F(UsersKindsTest, NewUserAndCopiedGroupAreCreatedAndListed)
{
    OpenTreeItem("STR 33052");
    AfxTestExpectModal(CSAUserDlg::IDD, [](CModalDriver &d) {
        d.Type(CSAUserDlg::IDC_USERID, "newbie");
        d.Type(CSAUserDlg::IDC_PASSWORD, "pw");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_USER));
    EXPECT_NE(RowOf("NEWBIE"), -1);

    SelectIn("STR 33056", "CLERKS");
    AfxTestExpectModal(CSAUserGroupDlg::IDD, [](CModalDriver &d) {
        d.Type(CSAUserGroupDlg::IDC_NAME, "clerks2");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_NE(RowOf("CLERKS2"), -1);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(UsersKindsTest, PropertiesRenamesAndDeleteRemovesAUser)
{
    SelectIn("STR 33052", "CLERK01");
    AfxTestExpectModal(CSAUserDlg::IDD, [](CModalDriver &d) {
        d.Type(CSAUserDlg::IDC_USERID, "CLERK09");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    OpenTreeItem("STR 33052");
    EXPECT_EQ(RowOf("CLERK01"), -1);
    ASSERT_NE(RowOf("CLERK09"), -1);

    SelectIn("STR 33052", "CLERK09");
    AfxTestExpectModal(180, [](CModalDriver &d) { d.PressOK(); });
    ListCtrl().SetFocus();
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_DELETE));
    OpenTreeItem("STR 33052");
    EXPECT_EQ(RowOf("CLERK09"), -1);
}

TEST_F(UsersKindsTest, AUserDeletedElsewhereOpensNothing)
{
    SelectIn("STR 33052", "CLERK01");
    CSAUser other(0, "CLERK01");
    ASSERT_EQ(other.Delete(), 0);
    TakeMessageNumbers();
    // No dialog may open (one would fail the test): the message only.
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    EXPECT_EQ(TakeMessageNumbers().size(), 1u);
}

TEST_F(UsersKindsTest, OpenByNameOpensAUser)
{
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        std::vector<CString> kinds = d.Items(1702);
        auto it = std::find(kinds.begin(), kinds.end(), CString("STR 33054"));
        ASSERT_NE(it, kinds.end());
        d.ChooseComboItem(1702, int(it - kinds.begin()));
        d.Type(1701, " oper01 ");
        d.PressOK();
    });
    AfxTestExpectModal(CSAUserDlg::IDD, [](CModalDriver &d) {
        EXPECT_EQ(d.Text(CSAUserDlg::IDC_PRIVSET), "OPERATOR");
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_FILE_OPEN));
}
