// Dialog templates: the DIALOGEX subset, default styles of each statement, errors with line
// numbers; dialog units to pixels; fonts and text metrics.
#include "dlgtest_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {
// Used by the parse test and, registered as resource 4900, by the measuring dialog. The control
// order matters: the parse test checks items by index, and the up-down control follows the icon
// that becomes its buddy.
const char *kLogOn = R"(// comment lines start with //
4900 DIALOGEX 0, 0, 236, 114
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Log On"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Library server:",4908,7,9,60,8
    COMBOBOX        4901,70,7,100,80,CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP
    EDITTEXT        4902,70,25,60,13,ES_AUTOHSCROLL | ES_PASSWORD
    LISTBOX         4950,7,40,100,60,LBS_SORT | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP
    GROUPBOX        "Options",-1,7,100,120,40
    AUTOCHECKBOX    "&Enabled",4960,12,110,60,10
    AUTORADIOBUTTON "&One",4961,12,122,60,10,WS_GROUP
    AUTORADIOBUTTON "&Two",4962,70,122,60,10
    ICON            142,4970,7,7,21,20
    CONTROL         "",4920,"msctls_updown32",UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,0,0,11,14
    CONTROL         "",4930,"SysTreeView32",TVS_HASLINES | TVS_HASBUTTONS | WS_BORDER | WS_TABSTOP,7,7,100,100
    CONTROL         "",4931,"SysListView32",LVS_LIST | WS_BORDER | WS_TABSTOP,7,7,100,100
    DEFPUSHBUTTON   "OK",IDOK,179,7,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,179,24,50,14
    PUSHBUTTON      "&Help",157,179,41,50,14
END
)";
}  // namespace

TEST(TemplateTest, ParsesTheSubsetWithStatementDefaults)
{
    // t and err are filled by the parser. On failure the assertion streams err.
    AfxDlgTemplate t;
    CString err;
    ASSERT_TRUE(AfxParseDialogTemplate(kLogOn, t, err)) << err.GetString();
    EXPECT_EQ(t.id, 4900u);
    EXPECT_EQ(t.cx, 236);
    EXPECT_EQ(t.cy, 114);
    EXPECT_EQ(t.caption, "Log On");
    EXPECT_EQ(t.fontSize, 8);
    EXPECT_EQ(t.fontName, "MS Sans Serif");
    EXPECT_EQ(t.style, DWORD(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    // CAPTION, STYLE and FONT fill template fields, so only the 15 control lines become items.
    ASSERT_EQ(t.items.size(), 15u);
    // All mustHave bits must be set and all mustNotHave bits clear, so a zero mask checks nothing.
    // The table shows the defaults each statement adds: LTEXT gets WS_GROUP without a tab stop,
    // EDITTEXT gets a border and a tab stop, LISTBOX gets LBS_NOTIFY and a border, and PUSHBUTTON
    // gets no type bits.
    struct Expect {
        const char *cls;
        int id;
        DWORD mustHave;
        DWORD mustNotHave;
    } expect[] = {
        {"Static", 4908, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, WS_TABSTOP},
        {"ComboBox", 4901, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, CBS_SIMPLE & ~CBS_DROPDOWN},  // not a drop-down list
        {"Edit", 4902, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
        {"ListBox", 4950, LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_BORDER, 0},
        {"Button", -1, BS_GROUPBOX, WS_TABSTOP},
        {"Button", 4960, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {"Button", 4961, BS_AUTORADIOBUTTON | WS_GROUP, WS_TABSTOP},
        {"Button", 4962, BS_AUTORADIOBUTTON, WS_GROUP},
        {"Static", 4970, SS_ICON, 0},
        {"msctls_updown32", 4920, UDS_AUTOBUDDY | UDS_SETBUDDYINT | WS_CHILD | WS_VISIBLE, WS_TABSTOP},
        {"SysTreeView32", 4930, 0x0003 | WS_BORDER | WS_TABSTOP, 0},
        {"SysListView32", 4931, 0x0003 | WS_BORDER, 0},
        {"Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {"Button", IDCANCEL, WS_TABSTOP, BS_TYPEMASK},
        {"Button", 157, WS_TABSTOP, BS_TYPEMASK},
    };
    // The table is read by item index, which relies on the size check above.
    for (size_t i = 0; i < t.items.size(); ++i) {
        const AfxDlgItemTemplate &it = t.items[i];
        EXPECT_EQ(it.className, expect[i].cls) << i;
        EXPECT_EQ(it.id, expect[i].id) << i;
        EXPECT_EQ(it.style & expect[i].mustHave, expect[i].mustHave) << i;
        EXPECT_EQ(it.style & expect[i].mustNotHave, 0u) << i;
    }
    // The combo's type bits must equal CBS_DROPDOWN exactly, not just contain it.
    EXPECT_EQ((t.items[1].style & CBS_TYPEMASK), DWORD(CBS_DROPDOWN));
    // An ICON statement keeps its first argument as the item's text, here "142".
    EXPECT_EQ(t.items[8].text, "142");
    EXPECT_EQ(t.items[0].text, "&Library server:");
    // Coordinates stay in dialog units as written. The measuring test shows the pixel conversion
    // happening when the dialog is made.
    EXPECT_EQ(t.items[0].x, 7);
    EXPECT_EQ(t.items[0].cy, 8);
}

TEST(TemplateTest, NotRemovesADefaultStyleAndStringsKeepQuotes)
{
    AfxDlgTemplate t;
    CString err;
    // A doubled quote inside a string stands for one quote. NOT clears a bit, including a default
    // that the statement itself adds.
    ASSERT_TRUE(AfxParseDialogTemplate("1 DIALOGEX 0,0,10,10\nCAPTION \"Say \"\"hi\"\"\"\nBEGIN\n"
                                       "  EDITTEXT 5,0,0,10,10,NOT WS_BORDER | NOT WS_TABSTOP | ES_READONLY\n"
                                       "  CONTROL \"x\",6,\"Button\",BS_AUTOCHECKBOX | 0x10000,0,0,1,1\nEND\n",
                                       t, err))
        << err.GetString();
    EXPECT_EQ(t.caption, "Say \"hi\"");
    EXPECT_EQ(t.items[0].style & (WS_BORDER | WS_TABSTOP), 0u);
    EXPECT_TRUE(t.items[0].style & ES_READONLY);
    // Compared exactly: CONTROL keeps its given style plus WS_CHILD and WS_VISIBLE.
    EXPECT_EQ(t.items[1].style, DWORD(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP));
}

TEST(TemplateTest, ErrorsNameTheLine)
{
    struct Case {
        const char *text;
        const char *part;
    } cases[] = {
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  EDITTEXT 5,0,0,10\nEND\n", "line 4: ',' was expected"},
        {"1 DIALOGEX 0,0,10,10\nSTYLE WS_BOGUS\nBEGIN\nEND\n", "unknown symbol WS_BOGUS"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  FANCY 1,2\nEND\n", "unknown control statement FANCY"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  LTEXT \"open,1,0,0,1,1\nEND\n", "unterminated string"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  LTEXT \"a\",1,0,0,1,1\n", "END is missing"},
        {"DIALOGEX 0,0,10,10\nBEGIN\nEND\n", "template number"},
    };
    // A fresh template and message for every case.
    for (const Case &c : cases) {
        AfxDlgTemplate t;
        CString err;
        EXPECT_FALSE(AfxParseDialogTemplate(c.text, t, err)) << c.text;
        EXPECT_NE(err.Find(c.part), -1) << err.GetString();
    }
}

using TemplateDialogTest = DialogFixture;

namespace {
// Made from template 4900, it measures sizes and looks up controls during init. It stores the
// results in fields and ends itself, so the test reads them after DoModal.
class CMeasureDlg : public CDialog {
public:
    CMeasureDlg() : CDialog(4900) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CWnd *label = GetDlgItem(4908);
        CWnd *ok = GetDlgItem(IDOK);
        // The dialog font's base units. The 50-unit OK button must be (50*cx+2)/4 pixels wide; for
        // example, cx 7 gives 88.
        base = AfxGetDialogBaseUnits(GetWidget()->font());
        CRect r;
        ok->GetClientRect(&r);
        okWidth = r.Width();
        // MapDialogRect of the OK button's template width must give the same pixels as the button
        // itself.
        CRect mapped(0, 0, 50, 14);
        MapDialogRect(&mapped);
        mappedWidth = mapped.Width();
        // A bold copy of the label's font, as the dialog bases make it.
        LOGFONT lf;
        // The bold copy is made only if the label's font yields a LOGFONT. bold is a member, so it
        // outlives this function while the label uses it.
        if (label->GetFont()->GetLogFont(&lf)) {
            lf.lfWeight = FW_BOLD;
            bold.CreateFontIndirect(&lf);
            label->SetFont(&bold);
        }
        // The label's DC now reports the bold weight, and the 14 characters of "Library server"
        // measure wider in it than in the OK button's plain DC.
        CDC *dc = label->GetDC();
        TEXTMETRIC tm;
        dc->GetTextMetrics(&tm);
        weight = tm.tmWeight;
        boldExtent = dc->GetTextExtent("Library server", 14).cx;
        label->ReleaseDC(dc);
        CDC *plain = ok->GetDC();
        plainExtent = plain->GetTextExtent("Library server", 14).cx;
        ok->ReleaseDC(plain);
        // True only when the label is a QLabel whose buddy is a QComboBox.
        auto *labelWidget = qobject_cast<QLabel *>(label->GetWidget());
        labelNamesCombo = labelWidget && labelWidget->buddy() && labelWidget->buddy()->inherits("QComboBox");
        // dynamic_cast yields null unless the tree and list controls were made as CTreeCtrl and
        // CListCtrl.
        tree = dynamic_cast<CTreeCtrl *>(GetDlgItem(4930));
        list = dynamic_cast<CListCtrl *>(GetDlgItem(4931));
        icon = GetDlgItem(4970);
        // static_cast takes control 4920 to be a CSpinButtonCtrl. Its buddy is compared with the
        // icon.
        spinBuddy = static_cast<CSpinButtonCtrl *>(GetDlgItem(4920))->GetBuddy();
        // Ending inside init makes DoModal return IDOK without a script.
        EndDialog(IDOK);
        return TRUE;
    }
    CFont bold;
    CSize base;
    int okWidth = 0;
    int mappedWidth = 0;
    LONG weight = 0;
    int boldExtent = 0;
    int plainExtent = 0;
    CTreeCtrl *tree = nullptr;
    CListCtrl *list = nullptr;
    CWnd *spinBuddy = nullptr;
    CWnd *icon = nullptr;
    bool labelNamesCombo = false;
};
}  // namespace

TEST_F(TemplateDialogTest, DialogUnitsFontsAndCommonControls)
{
    // Registers kLogOn as DIALOG resource 4900, the ID that CMeasureDlg's constructor passes.
    res.SetBytes("DIALOG", 4900, QByteArray(kLogOn));
    CMeasureDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GT(dlg.base.cx, 0);
    // Integer arithmetic: the +2 rounds 50*cx/4 to the nearest pixel.
    EXPECT_EQ(dlg.okWidth, (50 * dlg.base.cx + 2) / 4);
    EXPECT_EQ(dlg.mappedWidth, dlg.okWidth);
    EXPECT_EQ(dlg.weight, FW_BOLD);
    EXPECT_GT(dlg.boldExtent, dlg.plainExtent);
    EXPECT_NE(dlg.tree, nullptr);
    EXPECT_NE(dlg.list, nullptr);
    EXPECT_EQ(dlg.spinBuddy, dlg.icon);
    // "&Library server:" names the combo box after it (and shows its mnemonic, not the '&').
    EXPECT_TRUE(dlg.labelNamesCombo);  // UDS_AUTOBUDDY: the control made just before
}

TEST_F(TemplateDialogTest, LabelsNameTheListsAndTreesAfterThem)
{
    // Edits and combos take their accessible name from their buddy label; lists and trees
    // do not, so the label's text (without the mnemonic) becomes their name.
    res.SetBytes("DIALOG", 4800, R"(4800 DIALOGEX 0, 0, 200, 200
BEGIN
    LTEXT           "A&vailable && spare groups:",-1,7,7,90,8
    LISTBOX         4950,7,20,90,60,LBS_SORT | WS_VSCROLL | WS_TABSTOP
    LTEXT           "Pick the kinds below.",-1,7,80,90,8
    LTEXT           "Kinds:",-1,7,90,90,8
    CONTROL         "",4930,"SysTreeView32",TVS_HASBUTTONS | WS_BORDER | WS_TABSTOP,7,100,90,40
    LTEXT           "Rows",-1,7,150,90,8
    CONTROL         "",4931,"SysListView32",LVS_LIST | WS_BORDER | WS_TABSTOP,7,160,90,30
    LISTBOX         4951,100,20,90,60,WS_TABSTOP
    LTEXT           "Type the new password twice.",-1,100,90,90,8
    LTEXT           "&New password:",-1,100,100,90,8
    EDITTEXT        4902,100,110,60,13,ES_PASSWORD
END
)");
    struct CNamesDlg : CDialog {
        CNamesDlg() : CDialog(4800) {}
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            // Reads the accessible name of both list boxes, the tree and the list view.
            for (int id : {4950, 4930, 4931, 4951})
                names.push_back(GetDlgItem(id)->GetWidget()->accessibleName());
            // An edit's name comes from its buddy: its own label, not an instruction above it.
            for (QLabel *l : GetWidget()->findChildren<QLabel *>())
                if (l->buddy() == GetDlgItem(4902)->GetWidget()) editLabels << l->text();
            EndDialog(IDOK);
            return TRUE;
        }
        QStringList names;
        QStringList editLabels;
    } dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // "A&vailable && spare groups:" loses the mnemonic '&', and '&&' becomes a single '&'. The
    // tree takes "Kinds:", the label just before it, not the instruction above that. The second
    // list box gets an empty name.
    EXPECT_EQ(dlg.names, QStringList({"Available & spare groups:", "Kinds:", "Rows", ""}));
    EXPECT_EQ(dlg.editLabels, QStringList({"&New password:"}));
}

TEST_F(TemplateDialogTest, FieldsOfATableTakeTheirRowAndColumnNames)
{
    // Two rows under two column headings; below, an instruction line over the whole width
    // heads nothing, a field with its own label keeps it, and a field with a row label but
    // no heading over it stays as it is.
    res.SetBytes("DIALOG", 4800, R"(4800 DIALOGEX 0, 0, 220, 200
BEGIN
    LTEXT           "Hours",-1,70,7,40,8
    LTEXT           "Minutes",-1,120,7,40,8
    LTEXT           "&Monday:",-1,7,22,60,8
    EDITTEXT        4901,70,20,40,13,ES_NUMBER
    EDITTEXT        4902,120,20,40,13,ES_NUMBER
    LTEXT           "T&uesday && later:",-1,7,42,60,8
    EDITTEXT        4903,70,40,40,13,ES_NUMBER
    EDITTEXT        4904,120,40,40,13,ES_NUMBER
    LTEXT           "Type the new password twice.",-1,7,70,200,8
    LTEXT           "&New password:",-1,7,85,60,8
    EDITTEXT        4905,70,83,60,13,ES_PASSWORD
    LTEXT           "&Limit:",-1,7,105,60,8
    EDITTEXT        4906,70,103,40,13
    EDITTEXT        4907,170,103,40,13
END
)");
    struct CTableDlg : CDialog {
        CTableDlg() : CDialog(4800) {}
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            // Reads fields 4901 to 4907 in ID order.
            for (int id = 4901; id <= 4907; ++id)
                names.push_back(GetDlgItem(id)->GetWidget()->accessibleName());
            EndDialog(IDOK);
            return TRUE;
        }
        QStringList names;
    } dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // A field under a heading with a row label is named "row heading": "&Monday:" and "Hours" give
    // "Monday Hours", with the '&' and ':' dropped and '&&' turned into '&'. Fields 4905 to 4907
    // get empty names.
    EXPECT_EQ(dlg.names, QStringList({"Monday Hours", "Monday Minutes", "Tuesday & later Hours", "Tuesday & later Minutes",
                                      "", "", ""}));
}

TEST_F(TemplateDialogTest, ANoteBesideAFieldHeadsNoColumn)
{
    // The range after a number stands on the number's line; the text field under it is read
    // by its own label, not as "Text (0 to 9999)". A heading on a line of its own still heads.
    res.SetBytes("DIALOG", 4800, R"rc(4800 DIALOGEX 0, 0, 260, 120
BEGIN
    LTEXT           "Num&ber:",-1,20,9,52,8
    EDITTEXT        4901,76,7,40,13,ES_NUMBER
    LTEXT           "(0 to 9999)",-1,132,9,60,8
    LTEXT           "&Text:",-1,20,28,52,8
    EDITTEXT        4902,76,26,176,13
    LTEXT           "Hours",-1,76,50,40,8
    LTEXT           "&Monday:",-1,20,65,52,8
    EDITTEXT        4903,76,63,40,13,ES_NUMBER
END
)rc");
    struct CNoteDlg : CDialog {
        CNoteDlg() : CDialog(4800) {}
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            for (int id = 4901; id <= 4903; ++id)
                names.push_back(GetDlgItem(id)->GetWidget()->accessibleName());
            EndDialog(IDOK);
            return TRUE;
        }
        QStringList names;
    } dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The number and text fields get empty names. The field under "Hours" beside "&Monday:" gets
    // "Monday Hours".
    EXPECT_EQ(dlg.names, QStringList({"", "", "Monday Hours"}));
}

TEST_F(TemplateDialogTest, AnUnknownControlClassFailsTheDialog)
{
    // A CONTROL whose class is not known makes DoModal return -1.
    res.SetBytes("DIALOG", 4800, "4800 DIALOGEX 0,0,10,10\nBEGIN\n  CONTROL \"\",1,\"NoSuchClass\",0,0,0,5,5\nEND\n");
    CDialog dlg(4800);
    EXPECT_EQ(dlg.DoModal(), -1);
}

namespace {
// Counts OnDestroy and PostNcDestroy, so the test can check that each runs exactly once.
class CModelessDlg : public CDialog {
public:
    CModelessDlg() = default;
    void OnDestroy() override { ++destroyed; }
    void PostNcDestroy() override { ++ncDestroyed; }
    int destroyed = 0;
    int ncDestroyed = 0;
};
}  // namespace

TEST_F(TemplateDialogTest, ModelessDialogLivesUntilDestroyWindow)
{
    CModelessDlg dlg;
    // Modeless: Create returns at once without running a modal loop.
    ASSERT_TRUE(dlg.Create(200));
    EXPECT_FALSE(dlg.IsWindowVisible());  // the template has no WS_VISIBLE
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.SetDlgItemText(201, "x");
    CString s;
    dlg.GetDlgItemText(201, s);
    EXPECT_EQ(s, "x");
    // OnCancel only hides the dialog. DestroyWindow then runs both callbacks once, and a second
    // DestroyWindow returns FALSE.
    dlg.OnCancel();  // ends: hides, the owner destroys it
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.destroyed, 1);
    EXPECT_EQ(dlg.ncDestroyed, 1);
    EXPECT_FALSE(dlg.DestroyWindow());
    CModelessDlg missing;
    EXPECT_FALSE(missing.Create(4711));
}
