// The dialog, sheet and page bases run modally through the test driver: help contexts
// from F1, the Help buttons and the caption's help, the sheet's Apply button turned into
// Help, captions, bold fonts, tab stops, read-only pages and integer fields.
#include <gtest/gtest.h>

#include <memory>

#include "afxseams.h"
#include "afxtest.h"
#include "ui/SADialog.h"

#include <QByteArray>
#include <string>

namespace {

// Template numbers double as help contexts: the dialog and pages report their template number,
// while HELP_SHEET is the context the test sheet sets for itself.
enum {
    IDD_TEST = 1600,
    IDC_LIST = 1601,
    IDC_EDIT = 1602,
    IDC_LABEL = 1603,
    IDD_PAGE1 = 1610,
    IDC_PAGE_EDIT = 1611,
    IDC_PAGE_CHECK = 1612,
    IDD_PAGE2 = 1620,
    IDC_PAGE2_CHECK = 1621,
    HELP_SHEET = 6200,
};

// Resource-script text that the fixture registers under IDD_TEST; its control numbers match the
// enum, so the driver and GetDlgItem find each control by that ID.
const char kDialog[] = R"(1600 DIALOGEX 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test"
FONT 8, "MS Sans Serif"
BEGIN
    LISTBOX         1601,7,7,100,60,LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP
    EDITTEXT        1602,7,70,60,13,ES_AUTOHSCROLL
    LTEXT           "Label",1603,7,90,60,8
    DEFPUSHBUTTON   "OK",IDOK,140,7,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,140,24,50,14
    PUSHBUTTON      "&Help",157,140,41,50,14
END
)";

// Two child templates with captions become the sheet's two tabs, and their WS_TABSTOP controls let
// Tab move between them in the read-only tests.
const char kPage1[] = R"(1610 DIALOGEX 0, 0, 200, 100
STYLE WS_CHILD | WS_CAPTION
CAPTION "First"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT        1611,7,7,80,13,ES_AUTOHSCROLL | WS_TABSTOP
    AUTOCHECKBOX    "&Granted",1612,7,30,80,10,WS_TABSTOP
END
)";

const char kPage2[] = R"(1620 DIALOGEX 0, 0, 200, 100
STYLE WS_CHILD | WS_CAPTION
CAPTION "Second"
FONT 8, "MS Sans Serif"
BEGIN
    AUTOCHECKBOX    "&Other",1621,7,7,80,10,WS_TABSTOP
END
)";

// Lifts the protected bold-font pointer into view, so a test can see it made once and freed with
// the window.
class CTestDialog : public CSADialog {
public:
    CTestDialog() : CSADialog(IDD_TEST) {}
    using CSADialog::m_pBoldFont;
};

class CTestPage : public CSAPropertyPage {
public:
    explicit CTestPage(UINT nID) : CSAPropertyPage(nID) {}
};

class CTestSheet : public CSAPropertySheet {
public:
    // The order of the AddPage calls makes tab 0 the First page and tab 1 the Second, which
    // ClickTab relies on.
    CTestSheet() : CSAPropertySheet("", NULL, 0), m_page1(IDD_PAGE1), m_page2(IDD_PAGE2)
    {
        AddPage(&m_page1);
        AddPage(&m_page2);
    }
    // As the system's sheets do: caption help, and the sheet's context.
    BOOL OnInitDialog() override
    {
        ModifyStyleEx(0, WS_EX_CONTEXTHELP);
        CSAPropertySheet::OnInitDialog();
        // Set after the base initialisation; the help handlers read m_nHelpContext only when help
        // is asked for, so F1 and the Help button report 6200.
        m_nHelpContext = HELP_SHEET;
        return TRUE;
    }
    // Public so that tests can reach each page, for example to make it read-only before DoModal or
    // to call SetCtrlInt on it.
    CTestPage m_page1, m_page2;
};

class DialogBasesTest : public ::testing::Test {
protected:
    CResourceFixture m_resources;
    // Records the help calls and beeps made by the code under test, for TakeHelp and the beep
    // checks.
    CAfxRecorder m_rec;

    DialogBasesTest()
    {
        m_resources.SetBytes("DIALOG", IDD_TEST, QByteArray(kDialog));
        m_resources.SetBytes("DIALOG", IDD_PAGE1, QByteArray(kPage1));
        m_resources.SetBytes("DIALOG", IDD_PAGE2, QByteArray(kPage2));
        // The %1 is filled in by FormatMessage in SetObjectCaption.
        m_resources.SetString(SA_IDS_OBJECT_CAPTION, "Properties of %1");
        m_resources.SetString(SA_IDS_HELP_BUTTON, "&Help");
    }
    // Every script queued with AfxTestExpectModal must have been used up by a DoModal; one left
    // over means its dialog never opened.
    ~DialogBasesTest() override { EXPECT_EQ(AfxTestPendingModalScripts(), 0); }

    // The context of the newest help call, or -1 when there was none since the last look.
    long long TakeHelp()
    {
        if (m_rec.helpCalls.empty())
            return -1;
        CAfxRecorder::HelpCall call = m_rec.helpCalls.back();
        EXPECT_EQ(call.command, UINT(HELP_CONTEXT));
        // Exactly one call since the last look: a handler that asked twice, or a call left over
        // from an earlier step, fails here, and clearing lets the next look start fresh.
        EXPECT_EQ(m_rec.helpCalls.size(), 1u);
        m_rec.helpCalls.clear();
        return (long long)call.context;
    }
};

// ---------------------------------------------------------------------------------------
// CSADialog

TEST_F(DialogBasesTest, DialogHelpAsksForTheTemplateNumber)
{
    CTestDialog dlg;
    AfxTestExpectModal(IDD_TEST, [&](CModalDriver &d) {
        EXPECT_NE(d.Window()->GetExStyle() & WS_EX_CONTEXTHELP, 0u);
        // F1, the Help button and the caption's help on the edit control all land on the template
        // number, not on the control's ID.
        d.Key(VK_F1);
        EXPECT_EQ(TakeHelp(), IDD_TEST);
        d.Click(SA_IDC_HELP);
        EXPECT_EQ(TakeHelp(), IDD_TEST);
        d.ContextHelp(IDC_EDIT);
        EXPECT_EQ(TakeHelp(), IDD_TEST);
        d.PressCancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogBasesTest, CaptionOkStateAndTabStops)
{
    CTestDialog dlg;
    AfxTestExpectModal(IDD_TEST, [&](CModalDriver &d) {
        dlg.SetObjectCaption("USER1");
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Properties of USER1");

        dlg.EnableOK(FALSE);
        EXPECT_FALSE(d.Enabled(IDOK));
        dlg.EnableOK(TRUE);
        EXPECT_TRUE(d.Enabled(IDOK));

        CListBox *pList = static_cast<CListBox *>(dlg.GetDlgItem(IDC_LIST));
        dlg.SetTabStopChars(0, pList);
        EXPECT_EQ(pList->GetTabStopPixels(), std::vector<int>{0});
        dlg.SetTabStopChars(65536, pList);   // taken as a 16-bit number: 0
        EXPECT_EQ(pList->GetTabStopPixels(), std::vector<int>{0});
        dlg.SetTabStopChars(4, pList);
        int four = pList->GetTabStopPixels().at(0);
        dlg.SetTabStopChars(8, pList);
        int eight = pList->GetTabStopPixels().at(0);
        EXPECT_GT(four, 0);
        // Doubling the character count doubles the stop, to within one pixel of rounding.
        EXPECT_NEAR(eight, 2 * four, 1);

        // 22 characters lie 22 average characters of the list's font out, not further (a
        // stop counted in pixels-times-average put the column after it out of sight).
        CDC *pDC = pList->GetDC();
        pDC->SelectObject(pList->GetFont());
        SIZE size{};
        pDC->GetTextExtentPoint32("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
        pList->ReleaseDC(pDC);
        // 52 letters over 26 gives twice the average width, and adding 1 before halving rounds it:
        // a width of 312 gives 12, then 13 / 2 = 6 pixels.
        int average = (int(size.cx) / 26 + 1) / 2;
        ASSERT_GT(average, 4);   // else pixels and dialog units would agree by chance
        dlg.SetTabStopChars(22, pList);
        EXPECT_NEAR(pList->GetTabStopPixels().at(0), 22 * average, 1);
        d.PressOK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogBasesTest, TrimmedTextTrimsAFieldOnBothSidesAndKeepsItsInside)
{
    CTestDialog dlg;
    AfxTestExpectModal(IDD_TEST, [&](CModalDriver &d) {
        const struct {
            const char *typed;
            const char *read;
        } cases[] = {
            {" \t NAME ONE \t ", "NAME ONE"}, {"NAME", "NAME"}, {"   ", ""}, {"", ""}, {"  A  B  ", "A  B"},
        };
        for (const auto &c : cases) {
            d.Type(IDC_EDIT, c.typed);
            EXPECT_EQ(dlg.TrimmedText(IDC_EDIT), c.read) << '"' << c.typed << '"';
        }
        EXPECT_EQ(dlg.TrimmedText(IDC_LABEL), "Label");
        EXPECT_EQ(dlg.TrimmedText(4711), "");   // no such control
        d.PressCancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogBasesTest, TheBoldFontIsMadeOnceAndGivenBackWithTheWindow)
{
    CTestDialog dlg;
    AfxTestExpectModal(IDD_TEST, [&](CModalDriver &d) {
        CWnd *pLabel = d.Item(IDC_LABEL);
        CWnd *pEdit = d.Item(IDC_EDIT);
        LOGFONT before;
        ASSERT_TRUE(pLabel->GetFont()->GetLogFont(&before));
        // The first call makes the font from the label's own font.
        dlg.SetBoldFont(pLabel);
        CFont *pBold = dlg.m_pBoldFont;
        ASSERT_NE(pBold, nullptr);
        dlg.SetBoldFont(pEdit);
        // A second control gets the same font object; no new font is made.
        EXPECT_EQ(dlg.m_pBoldFont, pBold);
        for (CWnd *p : {pLabel, pEdit}) {
            LOGFONT lf;
            ASSERT_TRUE(p->GetFont()->GetLogFont(&lf));
            EXPECT_EQ(lf.lfWeight, FW_BOLD);
            EXPECT_STREQ(lf.lfFaceName, before.lfFaceName);
        }
        d.PressCancel();
    });
    dlg.DoModal();
    // PostNcDestroy freed the font and reset the pointer when the window went.
    EXPECT_EQ(dlg.m_pBoldFont, nullptr);
}

// ---------------------------------------------------------------------------------------
// CSAPropertySheet

TEST_F(DialogBasesTest, TheSheetsApplyButtonBecomesAnEnabledHelpButton)
{
    CTestSheet sheet;
    AfxTestExpectModal<CTestSheet>([&](CModalDriver &d, CTestSheet &s) {
        // The Apply button was given a new ID rather than removed, so the old ID finds nothing and
        // the same button answers to SA_IDC_HELP.
        EXPECT_EQ(s.GetDlgItem(ID_APPLY_NOW), nullptr);
        CWnd *pHelp = s.GetDlgItem(SA_IDC_HELP);
        ASSERT_NE(pHelp, nullptr);
        EXPECT_EQ(d.Text(SA_IDC_HELP), "&Help");
        EXPECT_TRUE(pHelp->IsWindowEnabled());
        // A changed page does not turn it back into Apply.
        s.m_page1.SetModified(TRUE);
        EXPECT_TRUE(pHelp->IsWindowEnabled());
        d.Click(SA_IDC_HELP);
        // A click asks for the sheet's context, not for a page's template.
        EXPECT_EQ(TakeHelp(), HELP_SHEET);
        d.PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(DialogBasesTest, F1InASheetAsksForTheSheetsContextOnEveryPage)
{
    CTestSheet sheet;
    AfxTestExpectModal<CTestSheet>([&](CModalDriver &d, CTestSheet &) {
        d.Click(IDC_PAGE_EDIT);
        d.Key(VK_F1);
        EXPECT_EQ(TakeHelp(), HELP_SHEET);
        // F1 on the second page still asks for the sheet's context, not for IDD_PAGE2.
        d.ClickTab(1);
        d.Click(IDC_PAGE2_CHECK);
        d.Key(VK_F1);
        EXPECT_EQ(TakeHelp(), HELP_SHEET);
        // The caption's help button on a page's control asks for the page's template.
        d.ContextHelp(IDC_PAGE2_CHECK);
        EXPECT_EQ(TakeHelp(), IDD_PAGE2);
        d.PressCancel();
    });
    sheet.DoModal();
}

// ---------------------------------------------------------------------------------------
// CSAPropertyPage

TEST_F(DialogBasesTest, AReadOnlyPageBeepsAndSwallowsClicksAndKeysButTab)
{
    CTestSheet sheet;
    // Made read-only before DoModal, so the page filters input from its first message on.
    sheet.m_page1.SetEditable(FALSE);
    AfxTestExpectModal<CTestSheet>([&](CModalDriver &d, CTestSheet &s) {
        // SetCtrlInt writes the field directly, not as typed input, so it works on a read-only
        // page; the "5" shows later whether any key got through.
        s.m_page1.SetCtrlInt(d.Item(IDC_PAGE_EDIT), 5);
        m_rec.beeps.clear();

        d.Click(IDC_PAGE_CHECK);   // a click: one beep, nothing checked
        // A single beep, with the value passed to MessageBeep.
        EXPECT_EQ(m_rec.beeps, std::vector<UINT>{0xFFFFFFFF});
        EXPECT_EQ(d.Checked(IDC_PAGE_CHECK), 0);

        m_rec.beeps.clear();
        d.DoubleClick(IDC_PAGE_CHECK);   // press and double click: a beep each
        EXPECT_EQ(m_rec.beeps.size(), 2u);
        EXPECT_EQ(d.Checked(IDC_PAGE_CHECK), 0);

        // Tab still moves the focus, without a beep.
        s.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
        ASSERT_EQ(d.FocusID(), IDC_PAGE_EDIT);
        m_rec.beeps.clear();
        d.Key(VK_TAB);
        EXPECT_EQ(d.FocusID(), IDC_PAGE_CHECK);
        EXPECT_TRUE(m_rec.beeps.empty());

        // Keys: one beep per press, none for an auto-repeated key; nothing reaches the edit.
        s.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
        d.Key('7');
        EXPECT_EQ(m_rec.beeps.size(), 1u);
        // The last argument sets the repeat flag, so these two presses are swallowed without a
        // beep.
        d.Key('7', false, false, false, true);
        d.Key('7', false, false, false, true);
        EXPECT_EQ(m_rec.beeps.size(), 1u);
        d.Key(VK_SPACE);
        d.Key(VK_BACK);
        // Space and Backspace are not read-only keys: each beeps, bringing the count from 1 to 3.
        EXPECT_EQ(m_rec.beeps.size(), 3u);
        EXPECT_EQ(d.Text(IDC_PAGE_EDIT), "5");
        // The caret keys read the field and change nothing: no beep.
        d.Key(VK_HOME);
        d.Key(VK_RIGHT);
        d.Key(VK_END);
        EXPECT_EQ(m_rec.beeps.size(), 3u);
        EXPECT_EQ(d.Text(IDC_PAGE_EDIT), "5");

        // The sheet's own buttons and tabs stay usable; an editable page takes input.
        m_rec.beeps.clear();
        // The tab control and the second page are not children of the first page, so clicks there
        // pass through.
        d.ClickTab(1);
        d.Click(IDC_PAGE2_CHECK);
        EXPECT_EQ(d.Checked(IDC_PAGE2_CHECK), 1);
        d.ClickTab(0);
        // The flag is read for each message, so switching back at run time takes effect at once.
        s.m_page1.SetEditable(TRUE);
        d.Click(IDC_PAGE_CHECK);
        EXPECT_EQ(d.Checked(IDC_PAGE_CHECK), 1);
        EXPECT_TRUE(m_rec.beeps.empty());
        d.PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(DialogBasesTest, EscapeClosesASheetWhoseReadOnlyPageHasTheFocus)
{
    CTestSheet sheet;
    sheet.m_page1.SetEditable(FALSE);
    AfxTestExpectModal<CTestSheet>([&](CModalDriver &d, CTestSheet &s) {
        s.m_page1.GetDlgItem(IDC_PAGE_EDIT)->SetFocus();
        ASSERT_EQ(d.FocusID(), IDC_PAGE_EDIT);
        m_rec.beeps.clear();
        // Escape is a read-only key, so it passes through to the sheet, which cancels and ends the
        // modal loop.
        d.Key(VK_ESCAPE);
        EXPECT_TRUE(m_rec.beeps.empty());
        // The script ends here: the sheet must have ended by the key.
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(DialogBasesTest, IntegerFieldsReadLeadingDigitsAndWriteDecimal)
{
    CTestSheet sheet;
    AfxTestExpectModal<CTestSheet>([&](CModalDriver &d, CTestSheet &s) {
        CWnd *pEdit = d.Item(IDC_PAGE_EDIT);
        struct Case {
            const char *text;
            long value;
        } cases[] = {{"12abc", 12}, {"", 0}, {"abc", 0}, {"  42", 42}, {"-17", -17}, {"0x1F", 0}};
        for (const Case &k : cases) {
            pEdit->SetWindowText(k.text);
            EXPECT_EQ(s.m_page1.GetCtrlInt(pEdit), k.value) << k.text;
        }
        // Written with %ld, a value near the lower limit of a 32-bit long keeps its sign and every
        // digit.
        s.m_page1.SetCtrlInt(pEdit, -2147483647L);
        EXPECT_EQ(d.Text(IDC_PAGE_EDIT), "-2147483647");
        s.m_page1.SetCtrlInt(pEdit, 0);
        EXPECT_EQ(d.Text(IDC_PAGE_EDIT), "0");
        d.PressCancel();
    });
    sheet.DoModal();
}

} // namespace

TEST(DialogBasesRuntime, PageAndSheetAreCreatableFromTheirRunTimeClasses)
{
    const CRuntimeClass *pPageClass = RUNTIME_CLASS(CSAPropertyPage);
    EXPECT_STREQ(pPageClass->m_lpszClassName, "CSAPropertyPage");
    // CreateObject uses the default constructor; the unique_ptr deletes the object through
    // CObject.
    std::unique_ptr<CObject> page(pPageClass->CreateObject());
    auto *pPage = dynamic_cast<CSAPropertyPage *>(page.get());
    ASSERT_NE(pPage, nullptr);
    // A page made by the default constructor starts editable.
    EXPECT_TRUE(pPage->IsEditable());

    const CRuntimeClass *pSheetClass = RUNTIME_CLASS(CSAPropertySheet);
    EXPECT_STREQ(pSheetClass->m_lpszClassName, "CSAPropertySheet");
    std::unique_ptr<CObject> sheet(pSheetClass->CreateObject());
    EXPECT_NE(dynamic_cast<CSAPropertySheet *>(sheet.get()), nullptr);
}
