// Access lists in the main window: Open by Name of a demonstration list shows it and writes
// nothing. New, Properties, Copy, Delete and Open by Name of a new list run in the kinds'
// round trip (roundtrip_test.cpp).
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "library/SAAccessListDlg.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

using ListDlg = CSAAccessListDlg;

class AccessListKindTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Besides access lists, what the set VIEWER grants (so that it is offered).
        SetPrivileges({0, 100, int(SA_PRIV_ACCESSLISTS), 140, 150, 151, 152, 154, 157, 160});
        MakeWindow(true);
    }
};

TEST_F(AccessListKindTest, OpenByNameShowsTheList)
{
    AfxTestExpectModal(CSAOpenDlg::IDD, [](CModalDriver &d) {
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_KIND, "STR 33053"));
        d.Type(CSAOpenDlg::IDC_NAME, " PUBLIC ");
        AfxTestExpectModal(ListDlg::IDD, [](CModalDriver &s) {
            EXPECT_EQ(s.Text(ListDlg::IDC_DESCRIPTION), "Everyone may read");
            s.PressCancel();
        });
        d.PressOK();
    });
    CSAOpenDlg dlg;
    dlg.DoModal();
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_ApplyAccessList").empty());
}
