/*
 * Base classes for the application's modal dialogs, property pages and property sheets, adding
 * help, captions, a shared bold font, list tab stops, read-only pages and integer fields over the
 * MFC classes. Every help path ends in SAWinHelpContext: a dialog or page sends its template
 * number, and a sheet sends its m_nHelpContext. A dialog owns at most one bold font, made on the
 * first SetBoldFont and deleted when the window goes or the object does. A page marked not
 * editable filters its own mouse and key input in PreTranslateMessage, while the sheet's buttons
 * and tabs stay usable. During OnInitDialog the sheet turns its Apply button into an
 * always-enabled Help button.
 */
#include "ui/SADialog.h"

#include <cstdio>
#include <cstdlib>

#include "afxres.h"
#include "afxsvc.h"
#include "model/SAObject.h"

void SAWinHelpContext(DWORD_PTR dwContext)
{
    // Every help request goes out as HELP_CONTEXT, which is what the tests check for each call.
    AfxWinHelp(dwContext, HELP_CONTEXT);
}

// ---------------------------------------------------------------------------------------
// CSADialog

BEGIN_MESSAGE_MAP(CSADialog, CDialog)
    ON_WM_HELPINFO()
    ON_BN_CLICKED(SA_IDC_HELP, OnHelpButton)
END_MESSAGE_MAP()

CSADialog::CSADialog(UINT nIDTemplate, CWnd *pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
}

CSADialog::~CSADialog()
{
    // A dialog whose window never came to PostNcDestroy still gives its font back.
    delete m_pBoldFont;
}

void CSADialog::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CDialog::WinHelp(dwData, nCmd);
}

BOOL CSADialog::OnInitDialog()
{
    // Adds the caption's help button, through which a click on a control asks for help.
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    CDialog::OnInitDialog();
    return TRUE;
}

void CSADialog::PostNcDestroy()
{
    delete m_pBoldFont;
    // Reset so that the destructor's delete meets NULL and the font is not freed twice.
    m_pBoldFont = NULL;
    CDialog::PostNcDestroy();
}

BOOL CSADialog::OnHelpInfo(HELPINFO *)
{
    // Returning TRUE marks F1 as handled; the context is the template number, so the test dialog
    // asks for 1600 whichever control has the focus.
    SAWinHelpContext(GetTemplateID());
    return TRUE;
}

void CSADialog::OnHelpButton()
{
    SAWinHelpContext(GetTemplateID());
}

void CSADialog::SetTabStopChars(int n, CListBox *pListBox)
{
    // The count is cut to 16 bits before it is converted, so 65536 becomes 0 and gives a tab stop
    // at 0.
    int nStop = SATabStopForChars(static_cast<unsigned short>(n));
    pListBox->SetTabStops(1, &nStop);
}

void CSADialog::SetBoldFont(CWnd *pCtrl)
{
    // The font is made only once, from the first control's font with only the weight changed;
    // later controls get this same font whatever their own was. If the first control has no font,
    // nothing is set and the next call tries again.
    if (m_pBoldFont == NULL) {
        CFont *pFont = pCtrl->GetFont();
        LOGFONT lf;
        if (pFont != NULL && pFont->GetLogFont(&lf)) {
            lf.lfWeight = FW_BOLD;
            m_pBoldFont = new CFont;
            m_pBoldFont->CreateFontIndirect(&lf);
        }
    }
    if (m_pBoldFont != NULL)
        pCtrl->SetFont(m_pBoldFont, TRUE);
}

void CSADialog::SetObjectCaption(CString strName)
{
    CString strCaption;
    // FormatMessage puts the name in place of %1, so "Properties of %1" with USER1 gives
    // "Properties of USER1".
    strCaption.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName);
    SetWindowText(strCaption);
}

void CSADialog::SetItemCaption(const CSAObject *pItem, UINT nIDNewCaption)
{
    // A new or copied item takes the caption loaded from nIDNewCaption in place of its name.
    SetObjectCaption(pItem->IsNewOrCopy() ? LoadResString(nIDNewCaption) : pItem->GetName());
}

int CSADialog::SaveThenEnd(const std::function<int()> &save)
{
    int rc = 0;
    {
        // The wait cursor's scope ends before OnOK, so the cursor comes back before the dialog
        // closes; a nonzero result leaves the dialog open and goes back to the caller.
        CWaitCursor wait;
        rc = save();
    }
    if (rc == 0)
        CDialog::OnOK();
    return rc;
}

void CSADialog::EnableOK(BOOL bEnable)
{
    // A dialog without an OK button is left as it is.
    if (CWnd *pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bEnable);
}

CString CSADialog::TrimmedText(int nID) const
{
    CString strText;
    GetDlgItemText(nID, strText);
    // Leading and trailing blanks and tabs go and inner spaces stay; a missing control reads as
    // empty.
    CSAObject::TrimText(strText);
    return strText;
}

// ---------------------------------------------------------------------------------------
// CSAPropertyPage

BEGIN_MESSAGE_MAP(CSAPropertyPage, CPropertyPage)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

// Creatable by the framework from its run-time class.
IMPLEMENT_DYNCREATE(CSAPropertyPage, CObject)

CSAPropertyPage::CSAPropertyPage() = default;

CSAPropertyPage::CSAPropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate, 0)
{
}

BOOL CSAPropertyPage::OnInitDialog()
{
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    CPropertyPage::OnInitDialog();
    return TRUE;
}

BOOL CSAPropertyPage::OnHelpInfo(HELPINFO *)
{
    SAWinHelpContext(GetTemplateID());
    return TRUE;
}

// Keys that change nothing on a read-only page and so still work there: moving between
// controls and pages, reading a field (the caret keys), closing the sheet (Escape, Enter)
// and help (F1).
bool CSAPropertyPage::IsReadOnlyKey(UINT nKey)
{
    switch (nKey) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_F1:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

BOOL CSAPropertyPage::PreTranslateMessage(MSG *pMsg)
{
    if (!m_bEditable) {
        // Input means a left press, a double click, or any key down outside the read-only key
        // list.
        bool bInput = pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK ||
                      (pMsg->message == WM_KEYDOWN && !IsReadOnlyKey(UINT(pMsg->wParam)));
        CWnd *pTarget = CWnd::FromHandle(pMsg->hwnd);
        // Only messages sent to the page or to its children are filtered, so the sheet's own
        // buttons and tab control, which are not the page's children, keep working.
        bool bMine = pMsg->hwnd == m_hWnd || (pTarget != NULL && IsChild(pTarget));
        if (bInput && bMine) {
            // An auto-repeated key has the repeat bit set: a held key beeps once, yet every repeat
            // is still swallowed.
            if ((pMsg->lParam & KF_REPEAT_BIT) == 0)
                MessageBeep(0xFFFFFFFF);
            return TRUE;
        }
    }
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CSAPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CPropertyPage::OnCommand(wParam, lParam);
}

long CSAPropertyPage::GetCtrlInt(CWnd *pCtrl)
{
    CString strText;
    pCtrl->GetWindowText(strText);
    // atol skips leading blanks, reads an optional sign and decimal digits, and stops at the first
    // other character: "12abc" gives 12, while "0x1F", "abc" and "" give 0.
    return atol(strText);
}

void CSAPropertyPage::SetCtrlInt(CWnd *pCtrl, long nValue)
{
    char szText[24];
    // 24 characters hold any 64-bit long with its sign and the terminator.
    snprintf(szText, sizeof(szText), "%ld", nValue);
    pCtrl->SetWindowText(szText);
}

// ---------------------------------------------------------------------------------------
// CSAPropertySheet

BEGIN_MESSAGE_MAP(CSAPropertySheet, CPropertySheet)
    ON_WM_HELPINFO()
    ON_COMMAND(SA_IDC_HELP, OnHelpButton)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAPropertySheet, CObject)

CSAPropertySheet::CSAPropertySheet() = default;

CSAPropertySheet::CSAPropertySheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

BOOL CSAPropertySheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    SetupHelpButton();
    return TRUE;
}

BOOL CSAPropertySheet::EndBeforeShown()
{
    EndDialog(-1);
    CSAPropertySheet::OnInitDialog();
    return -1;
}

void CSAPropertySheet::SetupHelpButton()
{
    CWnd *pApply = GetDlgItem(ID_APPLY_NOW);
    if (pApply == NULL)
        return;
    // The new ID routes clicks through ON_COMMAND(SA_IDC_HELP) to OnHelpButton, and
    // GetDlgItem(ID_APPLY_NOW) then finds nothing.
    pApply->SetDlgCtrlID(SA_IDC_HELP);
    pApply->SetWindowText(LoadResString(SA_IDS_HELP_BUTTON));
    // Enabled explicitly, because an Apply button starts disabled until a page changes; the tests
    // check that it stays enabled after SetModified.
    pApply->EnableWindow(TRUE);
}

BOOL CSAPropertySheet::OnHelpInfo(HELPINFO *)
{
    // The sheet's own context, not the template of the current page.
    SAWinHelpContext(m_nHelpContext);
    return TRUE;
}

void CSAPropertySheet::OnHelpButton()
{
    SAWinHelpContext(m_nHelpContext);
}
