// Users and user groups in the main window: Open by Name finds a user typed in lower case,
// and a change the server took in part or not at all is listed as the server holds it. New,
// Properties, Copy, Delete, Open by Name and Refresh, and an object deleted by another
// program while it is listed, run in the kinds' round trip (roundtrip_test.cpp).
#include "support/mainwin_fixture.h"
#include "support/window_probe.h"

#include "app/SAKinds.h"
#include "library/SAUser.h"
#include "library/SAUserDlg.h"
#include "library/SAUserGroupDlg.h"

#include <QApplication>

#include <algorithm>

using namespace vlt_test;

class UsersKindsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetAllPrivileges();
        MakeWindow(true);
    }
};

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

// A change the server took only in part, or not at all, and then cancelled: the list shows
// what the server holds.
TEST_F(UsersKindsTest, AChangeCancelledAfterAFailedCallIsListedAsTheServerHoldsIt)
{
    struct Case {
        const char *pszTree;
        const char *pszSelect;   // nullptr: the kind's New command
        UINT nNewCommand;
        int nIDD, nNameID, nAvailableID, nAddID;
        const char *pszName, *pszJoin, *pszFailing;
        const char *pszListed, *pszGone;   // the rows afterwards
    };
    using U = CSAUserDlg;
    using G = CSAUserGroupDlg;
    const Case cases[] = {
        {"STR 33052", nullptr, SA_ID_NEW_USER, U::IDD, U::IDC_USERID, U::IDC_AVAILABLE_GROUPS, U::IDC_ADD,
         "NEWBIE", "ADMINS", "Qv3Adm_AddGroupMember", "NEWBIE", nullptr},
        {"STR 33052", "CLERK01", 0, U::IDD, U::IDC_USERID, U::IDC_AVAILABLE_GROUPS, U::IDC_ADD, "CLERK09",
         "ADMINS", "Qv3Adm_AddGroupMember", "CLERK09", "CLERK01"},
        {"STR 33052", "OPER01", 0, U::IDD, U::IDC_USERID, U::IDC_AVAILABLE_GROUPS, U::IDC_ADD, "OPER09",
         "ADMINS", "Qv3Adm_UpdateUser", "OPER01", "OPER09"},
        {"STR 33056", nullptr, SA_ID_NEW_USERGROUP, G::IDD, G::IDC_NAME, G::IDC_AVAILABLE_USERS, G::IDC_ADD,
         "STAFF", "VLTADMIN", "Qv3Adm_AddGroupMember", "STAFF", nullptr},
        {"STR 33056", "CLERKS", 0, G::IDD, G::IDC_NAME, G::IDC_AVAILABLE_USERS, G::IDC_ADD, "CLERKS9",
         "VLTADMIN", "Qv3Adm_AddGroupMember", "CLERKS9", "CLERKS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pszName) + " " + c.pszFailing);
        if (c.pszSelect)
            SelectIn(c.pszTree, c.pszSelect);
        else
            OpenTreeItem(c.pszTree);
        qv3test::FailNext(c.pszFailing, {.result = 6288, .rc = 6288});
        AfxTestExpectModal(c.nIDD, [&](CModalDriver &d) {
            d.Type(c.nNameID, c.pszName);
            if (c.nNameID == U::IDC_USERID && !c.pszSelect)
                d.Type(U::IDC_PASSWORD, "pw");
            std::vector<CString> items = d.Items(c.nAvailableID);
            auto it = std::find(items.begin(), items.end(), CString(c.pszJoin));
            ASSERT_NE(it, items.end());
            d.ClickListItem(c.nAvailableID, int(it - items.begin()));
            d.Click(c.nAddID);
            d.PressOK();
            EXPECT_FALSE(TakeMessageNumbers().empty());
            EXPECT_FALSE(window_probe::Ended(d));
            d.PressCancel();
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, c.pszSelect ? UINT(CSplitterFrame::CMD_PROPERTIES) : c.nNewCommand));
        EXPECT_NE(RowOf(c.pszListed), -1);
        if (c.pszGone) {
            EXPECT_EQ(RowOf(c.pszGone), -1);
        }
        const std::vector<std::string> shown = Rows();
        OpenTreeItem(c.pszTree);   // the server's list
        EXPECT_EQ(Rows(), shown);
    }
}
