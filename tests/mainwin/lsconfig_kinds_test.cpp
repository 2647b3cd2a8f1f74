// Library-server configurations in the main window: the built-in configuration is refused
// without a call, and Open by Name of a configuration of the installation shows it and
// writes nothing. New, Properties, Copy, Delete and Open by Name of a new configuration run
// in the kinds' round trip (roundtrip_test.cpp).
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "library/SAWlscfg.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

using ConfigPage1 = CSAWlcfg1;

class LibServerConfigKindTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({0, int(SA_PRIV_SYSTEM)});
        MakeWindow(true);
        OpenTreeItem("STR 33149");
        m_pFrame->ActivateListView();
        QApplication::processEvents();
    }
    // The list shown again with only this row selected.
    void Select(const char *pszRow) { SelectIn("STR 33149", pszRow); }
    static void Expect(std::function<void(CModalDriver &)> script)
    {
        AfxTestExpectModal<CSAWlscfg>([script](CModalDriver &d, CSAWlscfg &) { script(d); });
    }
};

TEST_F(LibServerConfigKindTest, TheBuiltInConfigurationIsNotDeletedAndStaysListed)
{
    Select("TALCONFIG");
    qv3test::ClearCallLog();
    AfxTestExpectModal(180, [this](CModalDriver &d) {
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{8131});
        d.PressCancel();   // the dialog stops at the refusal
    });
    List()->RunDeleteDialog();
    EXPECT_NE(RowOf("TALCONFIG"), -1);
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_DeleteLibServerConfig").empty());
}

TEST_F(LibServerConfigKindTest, OpenByNameShowsTheConfiguration)
{
    AfxTestExpectModal(CSAOpenDlg::IDD, [](CModalDriver &d) {
        ASSERT_TRUE(d.ChooseComboText(CSAOpenDlg::IDC_KIND, "STR 33040"));
        d.Type(CSAOpenDlg::IDC_NAME, " publicde ");
        Expect([](CModalDriver &s) {
            EXPECT_EQ(s.Text(ConfigPage1::IDC_NAME), "PUBLICDE");
            EXPECT_EQ(s.Text(ConfigPage1::IDC_TIMEOUT115), "90.5");
            s.PressCancel();
        });
        d.PressOK();
    });
    CSAOpenDlg dlg;
    dlg.DoModal();
    EXPECT_TRUE(qv3test::CallsTo("Qv3Adm_UpdateLibServerConfig").empty());
}
