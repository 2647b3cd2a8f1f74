// Key fields in the main window: New, Properties and Copy keep the list in step with the
// server, and Open by Name of a key field that is not there shows one message and no sheet.
#include "support/mainwin_fixture.h"

#include "app/OpenDlg.h"
#include "app/SAKinds.h"
#include "indexclasses/SAKeyFieldSheet.h"
#include "model/SAPrivSet.h"

#include <QApplication>

using namespace vlt_test;

namespace {

using P1 = CSAWKypg1;

class KeyFieldKindsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPrivileges({SA_PRIV_KEYFIELDS});
        MakeWindow(true);
    }
    void Select(const char *pszRow)
    {
        m_pFrame->ActivateListView();
        QApplication::processEvents();
        int row = RowOf(pszRow);
        ASSERT_GE(row, 0) << pszRow;
        for (int i = 0; i < ListCtrl().GetItemCount(); ++i)
            ListCtrl().SetItemState(i, i == row ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    }
    static void ExpectSheet(std::function<void(CModalDriver &)> script)
    {
        AfxTestExpectModal<CSAKeyFieldSheet>([script](CModalDriver &d, CSAKeyFieldSheet &) { script(d); });
    }
};

} // namespace

TEST_F(KeyFieldKindsTest, NewPropertiesAndCopyKeepTheListInStep)
{
    OpenTreeItem("STR 33045");
    EXPECT_NE(RowOf("CUSTNO"), -1);
    EXPECT_EQ(RowOf("VLT$EXT1"), -1);

    ExpectSheet([](CModalDriver &d) {
        d.Type(P1::IDC_NAME, " REGION ");
        d.Click(P1::IDC_TYPE1);
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, SA_ID_NEW_KEYFIELD));
    EXPECT_NE(RowOf("REGION"), -1);

    Select("REGION");
    ExpectSheet([](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "REGION");
        EXPECT_EQ(d.Checked(P1::IDC_TYPE1), BST_CHECKED);
        d.Type(P1::IDC_SECOND_LIMIT, "40");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));

    Select("REGION");
    ExpectSheet([](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "");
        EXPECT_EQ(d.Text(P1::IDC_SECOND_LIMIT), "40");
        d.Type(P1::IDC_NAME, "AREA");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_NE(RowOf("AREA"), -1);
    EXPECT_NE(RowOf("REGION"), -1);

    // A cancelled copy leaves nothing.
    Select("AREA");
    ExpectSheet([](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "GONE");
        d.PressCancel();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, ID_EDIT_COPY));
    EXPECT_EQ(RowOf("GONE"), -1);
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(KeyFieldKindsTest, OpenByNameOfAMissingKeyFieldShowsOneMessageAndNoSheet)
{
    AfxTestExpectModal(1700, [&](CModalDriver &d) {
        std::vector<CString> kinds = d.Items(1702);
        int nKeyFields = -1;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == "STR 33045")
                nKeyFields = int(i);
        ASSERT_GE(nKeyFields, 0);
        d.ChooseComboItem(1702, nKeyFields);
        d.Type(1701, "NOSUCHFIELD");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers().size(), 1u);   // and no sheet: none is scripted
        d.Type(1701, "INVDATE");
        ExpectSheet([](CModalDriver &s) {
            EXPECT_EQ(s.Text(P1::IDC_NAME), "INVDATE");
            EXPECT_EQ(s.Text(P1::IDC_FIRST_LIMIT), "8");
            s.PressCancel();
        });
        d.PressOK();
    });
    CSAOpenDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// The list names a key field in the language of its record: a new name given in that language
// shows in the list at once (as a refill shows it), a name given in another language leaves
// the row as it is.
TEST_F(KeyFieldKindsTest, ANewNameInTheListsLanguageShowsInTheListAtOnce)
{
    OpenTreeItem("STR 33045");
    Select("CUSTNO");
    ExpectSheet([](CModalDriver &d) {
        d.Type(P1::IDC_NAME, "CUSTNUMBER");
        d.PressOK();
    });
    EXPECT_TRUE(AfxTestRunCommand(m_pFrame, CSplitterFrame::CMD_PROPERTIES));
    EXPECT_NE(RowOf("CUSTNUMBER"), -1);
    EXPECT_EQ(RowOf("CUSTNO"), -1);

    Select("CUSTNUMBER");
    ExpectSheet([](CModalDriver &d) {
        EXPECT_EQ(d.Text(P1::IDC_NAME), "CUSTNUMBER");
        ASSERT_TRUE(d.ChooseComboText(P1::IDC_LANGUAGE, "German"));
        d.Type(P1::IDC_NAME, "KUNDENNR");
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
