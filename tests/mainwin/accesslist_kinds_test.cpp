// Access lists in the main window: New, Properties, Copy, Delete and Open by Name.
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "library/SAAccessListDlg.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

using D = CSAAccessListDlg;

class AccessListKindTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Besides access lists, the privileges of the logon, which the set VIEWER grants as well.
        SetPrivileges({0, 100, int(SA_PRIV_ACCESSLISTS), 140, 150, 160});
        MakeWindow(true);
        OpenTreeItem("STR 33053");
        m_pFrame->ActivateListView();
        QApplication::processEvents();
    }
    void Select(const char *pszRow)
    {
        const std::vector<std::string> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            ListCtrl().SetItemState(int(i), rows[i] == pszRow ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    }
};

TEST_F(AccessListKindTest, NewPropertiesCopyAndDeleteFromTheList)
{
    EXPECT_EQ(Rows(), std::vector<std::string>{"PUBLIC"});
    AfxTestExpectModal(D::IDD, [](CModalDriver &d) {
        d.Type(D::IDC_NAME, "TEAM");
        ASSERT_TRUE(d.ChooseComboText(D::IDC_WHO, "STR 33573"));
        ASSERT_TRUE(d.ChooseComboText(D::IDC_PRIVSET, "VIEWER"));
        d.Click(D::IDC_ADD);
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_ACCESSLIST));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PUBLIC", "TEAM"}));

    Select("TEAM");
    AfxTestExpectModal(D::IDD, [](CModalDriver &d) {
        EXPECT_EQ(d.Items(D::IDC_ENTRIES), std::vector<CString>{"STR 33573\tVIEWER"});
        d.Type(D::IDC_DESCRIPTION, "The team");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));

    AfxTestExpectModal(D::IDD, [](CModalDriver &d) {
        EXPECT_EQ(d.Items(D::IDC_ENTRIES), std::vector<CString>{"STR 33573\tVIEWER"});
        d.Type(D::IDC_NAME, "TEAM2");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PUBLIC", "TEAM", "TEAM2"}));

    Select("TEAM");
    AfxTestExpectModal(180, [](CModalDriver &d) { d.PressOK(); });
    List()->RunDeleteDialog();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PUBLIC", "TEAM2"}));
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(AccessListKindTest, OpenByNameShowsTheList)
{
    AfxTestExpectModal(CSAOpenDlg::IDD, [](CModalDriver &d) {
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_KIND, "STR 33053"));
        d.Type(CSAOpenDlg::IDC_NAME, " PUBLIC ");
        AfxTestExpectModal(D::IDD, [](CModalDriver &s) {
            EXPECT_EQ(s.Text(D::IDC_DESCRIPTION), "Everyone may read");
            s.PressCancel();
        });
        d.PressOK();
    });
    CSAOpenDlg dlg;
    dlg.DoModal();
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyAccessList").empty());
}
