// Key fields in the main window: a new name in the list's language shows in the list at
// once, one in another language leaves the row as it is. New, Properties, Copy, Delete, Open
// by Name and Refresh run in the kinds' round trip (roundtrip_test.cpp).
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "indexclasses/SAKeyFieldSheet.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

namespace {

using KeyFieldPage1 = CSAWKypg1;

class KeyFieldKindsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({SA_PRIV_KEYFIELDS});
        MakeWindow(true);
    }
    static void ExpectSheet(std::function<void(CModalDriver &)> script)
    {
        AfxTestExpectModal<CSAKeyFieldSheet>([script](CModalDriver &d, CSAKeyFieldSheet &) { script(d); });
    }
};

} // namespace

// The list names a key field in the language of its record: a new name given in that language
// shows in the list at once (as a refill shows it), a name given in another language leaves
// the row as it is.
TEST_F(KeyFieldKindsTest, ANewNameInTheListsLanguageShowsInTheListAtOnce)
{
    OpenTreeItem("STR 33045");
    SelectRows({"CUSTNO"});
    ExpectSheet([](CModalDriver &d) {
        d.Type(KeyFieldPage1::IDC_NAME, "CUSTNUMBER");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    EXPECT_NE(RowOf("CUSTNUMBER"), -1);
    EXPECT_EQ(RowOf("CUSTNO"), -1);

    SelectRows({"CUSTNUMBER"});
    ExpectSheet([](CModalDriver &d) {
        EXPECT_EQ(d.Text(KeyFieldPage1::IDC_NAME), "CUSTNUMBER");
        ASSERT_TRUE(d.ChooseComboText(KeyFieldPage1::IDC_LANGUAGE, "GERMAN"));
        d.Type(KeyFieldPage1::IDC_NAME, "KUNDENNR");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    EXPECT_NE(RowOf("CUSTNUMBER"), -1);
    EXPECT_EQ(RowOf("KUNDENNR"), -1);

    const std::vector<std::string> shown = Rows();
    m_pFrame->ActivateListView();
    QApplication::processEvents();
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_REFRESH));
    EXPECT_EQ(Rows(), shown);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}
