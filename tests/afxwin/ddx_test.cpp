// End to end: a dialog with every control kind and a two-page sheet, driven through the modal
// script as a user would, with data exchange and validation.
#include "dlgtest_support.h"

#include <QWidget>

namespace {

// Dialog on template 100 that exchanges one field of each control kind; DDX_Control subclasses
// control 17 to m_list, so GetDlgItem(17) returns &m_list, which the test checks.
class CAllControlsDlg : public CDialog {
public:
    CAllControlsDlg() : CDialog(100) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Each item's data points at its string literal, which lives for the whole program, so the
        // pointer stays valid after the window is gone. The test expects the list in sorted order,
        // so the index AddString returns is where that item landed, and its data goes with it.
        for (const char *s : {"Oslo", "Bergen", "Tromso", "Alesund"})
            m_list.SetItemDataPtr(m_list.AddString(s), const_cast<char *>(s));
        // Controls 18, 19, 12 and 20 have no members; they are reached by ID and cast to the kind
        // the template gives them.
        auto *history = static_cast<CComboBox *>(GetDlgItem(18));
        for (const char *s : {"server-b", "server-a"})
            history->AddString(s);
        auto *kinds = static_cast<CComboBox *>(GetDlgItem(19));
        for (const char *s : {"Library", "Object", "Pair"})
            kinds->AddString(s);
        // The combo is filled only after the base OnInitDialog has run, so the stored index is
        // selected here as well; with m_kind 0 that is "Library".
        kinds->SetCurSel(m_kind);
        // The spin range matches the DDV_MinMaxInt bounds below. The test clicks spin 12 up twice
        // and reads "2" from edit 11, so the spin drives that edit.
        static_cast<CSpinButtonCtrl *>(GetDlgItem(12))->SetRange(0, 10);
        static_cast<CListBox *>(GetDlgItem(20))->AddString("single");
        return TRUE;
    }
    void DoDataExchange(CDataExchange *pDX) override
    {
        DDX_Text(pDX, 10, m_name);
        // The limit follows the DDX_Text call for the same field. Typing "Alice and Bob" into
        // control 10 keeps only the first 8 characters, "Alice an".
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, 11, m_count);
        // A value outside 0–10, such as 12, fails validation. A message is shown and the focus
        // goes back to control 11.
        DDV_MinMaxInt(pDX, m_count, 0, 10);
        DDX_Check(pDX, 13, m_enabled);
        // The radio group starts at 14 and m_mode is the index within the group: 14→0, 15→1, 16→2.
        // Clicking 16 gives 2.
        DDX_Radio(pDX, 14, m_mode);
        DDX_Control(pDX, 17, m_list);
        // Stores the combo's text. The test chooses "SERVER-A" and gets the item "server-a", so
        // the match ignores case.
        DDX_CBString(pDX, 18, m_server);
        DDX_CBIndex(pDX, 19, m_kind);
    }
    void OnOK() override
    {
        // A FALSE result means a DDV check failed; returning here leaves the dialog open for
        // another try.
        if (!UpdateData(TRUE))
            return;
        int sel[8];
        // At most 8 selected indices are read, and the list has only four items. n is the count
        // actually filled into sel.
        int n = m_list.GetSelItems(8, sel);
        for (int i = 0; i < n; ++i)
            m_chosen.push_back(static_cast<const char *>(m_list.GetItemDataPtr(sel[i])));
        // The list is read before EndDialog because the window goes away afterwards; the test
        // finds m_list without a window once DoModal returns.
        EndDialog(IDOK);
    }
    CString m_name = "start";
    int m_count = 0;
    int m_enabled = 0;
    int m_mode = 0;
    int m_kind = 0;
    CString m_server;
    CListBox m_list;
    // Copies of the chosen names, kept as std::string so they outlive the list control.
    std::vector<std::string> m_chosen;
};

}  // namespace

using EndToEndTest = DialogFixture;

TEST_F(EndToEndTest, ADialogWithEveryControlKind)
{
    CAllControlsDlg dlg;
    // Keyed by the class, this script runs inside DoModal once the dialog is up, with both the
    // driver and the live dialog object.
    AfxTestExpectModal<CAllControlsDlg>([&](CModalDriver &m, CAllControlsDlg &d) {
        // What OnInitDialog put there.
        EXPECT_EQ(m.Text(10), "start");
        EXPECT_EQ(m.Text(11), "0");
        EXPECT_EQ(m.Items(17), (std::vector<CString>{"Alesund", "Bergen", "Oslo", "Tromso"}));
        EXPECT_EQ(m.Text(19), "Library");
        // m_mode starts at 0, so the first radio of the group is the checked one.
        EXPECT_EQ(m.Checked(14), 1);
        EXPECT_EQ(m.FocusID(), 10);  // the first tab stop
        EXPECT_EQ(d.GetDlgItem(17), &d.m_list);

        m.Type(10, "Alice and Bob");  // DDV_MaxChars limited the edit to 8
        EXPECT_EQ(m.Text(10), "Alice an");
        m.ClickSpin(12, true);
        m.ClickSpin(12, true);
        EXPECT_EQ(m.Text(11), "2");
        m.Click(13);
        m.Click(16);
        m.ClickListItem(17, 0);
        // The control modifier adds item 2 to the selection instead of replacing item 0.
        m.ClickListItem(17, 2, Qt::ControlModifier);
        EXPECT_EQ(m.Selection(17), (std::vector<int>{0, 2}));
        EXPECT_TRUE(m.ChooseComboText(18, "SERVER-A"));
        EXPECT_EQ(m.Text(18), "server-a");
        m.ChooseComboItem(19, 2);
        m.PressOK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Alice an");
    EXPECT_EQ(dlg.m_count, 2);
    EXPECT_EQ(dlg.m_enabled, 1);
    EXPECT_EQ(dlg.m_mode, 2);
    EXPECT_EQ(dlg.m_server, "server-a");
    EXPECT_EQ(dlg.m_kind, 2);
    EXPECT_EQ(dlg.m_chosen, (std::vector<std::string>{"Alesund", "Oslo"}));
    EXPECT_EQ(dlg.m_list.GetSafeHwnd(), nullptr);
}

TEST_F(EndToEndTest, ValidationFailureShowsAMessageAndKeepsTheDialogOpen)
{
    CAllControlsDlg dlg;
    AfxTestExpectModal<CAllControlsDlg>([&](CModalDriver &m, CAllControlsDlg &d) {
        // 12 is above the upper bound of 10, so pressing OK fails DDV_MinMaxInt.
        m.Type(11, "12");
        m.PressOK();
        EXPECT_FALSE(d.IsEnding());
        ASSERT_EQ(rec.messageBoxes.size(), 1u);
        EXPECT_EQ(rec.messageBoxes[0].text, "Enter a whole number from 0 to 10.");
        EXPECT_EQ(rec.messageBoxes[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(m.FocusID(), 11);  // the field that failed
        m.Type(11, "7");
        // Enter presses the default OK button, so OnOK runs again and this time passes.
        m.Key(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 7);
}

namespace {
// Page whose control IDs come from its template ID: page 300 uses edit 301 and check 302, page 310
// uses 311 and 312.
class CDataPage : public CPropertyPage {
public:
    explicit CDataPage(UINT id) : CPropertyPage(id) {}
    void DoDataExchange(CDataExchange *pDX) override
    {
        DDX_Text(pDX, int(GetTemplateID()) + 1, m_value);
        DDX_Check(pDX, int(GetTemplateID()) + 2, m_flag);
    }
    BOOL OnApply() override
    {
        // Records that apply reached this page; the sheet test expects it for both pages.
        applied = true;
        return CPropertyPage::OnApply();
    }
    CString m_value;
    int m_flag = 0;
    bool applied = false;
};
}  // namespace

TEST_F(EndToEndTest, ATwoPageSheet)
{
    CDataPage first(300), second(310);
    first.m_value = "one";
    CPropertySheet sheet("Properties");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    AfxTestExpectModal<CPropertySheet>([&](CModalDriver &m, CPropertySheet &s) {
        EXPECT_EQ(s.GetWidget()->windowTitle(), "Properties");
        EXPECT_EQ(m.Text(301), "one");
        // A page gets its window only when its tab is first shown.
        EXPECT_EQ(second.GetSafeHwnd(), nullptr);  // not made before it is shown
        m.Type(301, "changed");
        m.ClickTab(1);
        EXPECT_EQ(first.m_value, "changed");  // leaving the page saved its data
        EXPECT_NE(m.FindItem(311), nullptr);
        m.Click(312);
        m.Type(311, "two");
        m.PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.m_value, "changed");
    EXPECT_EQ(second.m_value, "two");
    EXPECT_EQ(second.m_flag, 1);
    EXPECT_TRUE(first.applied);
    EXPECT_TRUE(second.applied);
}
