// Bases of every dialog, property sheet and property page of the system: the same help
// behaviour everywhere (F1, the caption's help button and a Help push button all ask the
// application's help for a fixed context), and the few operations the editors share:
// enabling OK, a caption made from an object's name, tab stops measured in characters,
// a bold font, read-only pages and integer edit fields.
#pragma once

#include "afxdlg.h"

class CSAObject;

// Control number of the Help push button in the dialog templates, and of the button that a
// sheet's Apply button becomes.
enum : UINT {
    SA_IDC_HELP = 157,
    SA_IDS_HELP_BUTTON = 33003,     // the Help button's text on sheets
    SA_IDS_OBJECT_CAPTION = 33094,  // caption of an editor: %1 is the object's name
};

// The application's help call for a context number (the help file is the application's).
void SAWinHelpContext(DWORD_PTR dwContext);

class CSADialog : public CDialog {
public:
    CSADialog(UINT nIDTemplate, CWnd *pParentWnd = NULL);
    ~CSADialog() override;

    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    BOOL OnInitDialog() override;

    // One tab stop for the list box at n average characters of its font.
    virtual void SetTabStopChars(int n, CListBox *pListBox);
    // Gives the control a bold copy of its font (made once per dialog, from the first
    // control passed).
    virtual void SetBoldFont(CWnd *pCtrl);
    // The window text becomes string 33094 with the name as %1.
    virtual void SetObjectCaption(CString strName);
    virtual void EnableOK(BOOL bEnable);
    // The text of control nID trimmed on both sides (CSAObject::TrimText), as the editors
    // read their fields; empty when the dialog has no such control.
    CString TrimmedText(int nID) const;

    // ---- The steps every item editor shares ---------------------------------------------
    //
    // An editor of one item (made with (pParent, pItem), run by the item's Edit through
    // CSAObject::EditWith) writes its caption and its OK with these, for instance
    //     SetItemCaption(m_pItem, IDS_NEW_CAPTION);                      // in OnInitDialog
    //     void CSAKindDlg::OnOK()
    //     {
    //         SaveThenEnd([this] {
    //             m_pItem->m_strText = TrimmedText(IDC_TEXT);
    //             return m_pItem->IsNewOrCopy() ? m_pItem->Create() : m_pItem->Update();
    //         });
    //     }

    // The caption "<name> Properties" (string 33094): the name is string nIDNewCaption for
    // an item that OK creates (new or a copy), else the item's name.
    void SetItemCaption(const CSAObject *pItem, UINT nIDNewCaption);
    // The OK of an editor: save runs under the wait cursor and answers 0, or the return code
    // of the refusal, whose message has been shown. On 0 the dialog ends with IDOK
    // (CDialog::OnOK); otherwise it stays open with what was typed. Returns save's answer.
    int SaveThenEnd(const std::function<int()> &save);

    CFont *m_pBoldFont = NULL;   // owned; deleted when the window is destroyed

protected:
    void PostNcDestroy() override;
    BOOL OnHelpInfo(HELPINFO *pHelpInfo) override;
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()
};

class CSAPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CSAPropertyPage)
public:
    CSAPropertyPage();
    explicit CSAPropertyPage(UINT nIDTemplate);

    BOOL OnInitDialog() override;
    // While the page is read-only, clicks and keys that would change something (all but
    // IsReadOnlyKey's) addressed to it or its controls are swallowed with a beep (none for an
    // auto-repeated key).
    BOOL PreTranslateMessage(MSG *pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void SetEditable(BOOL bEditable) { m_bEditable = bEditable; }
    // The keys a read-only page still lets through: Tab, Escape, Enter, F1 and the keys that
    // move the caret or the page.
    static bool IsReadOnlyKey(UINT nKey);
    BOOL IsEditable() const { return m_bEditable; }

    // The control's text as a number: its leading digits (after an optional sign and
    // leading blanks); 0 when it has none.
    long GetCtrlInt(CWnd *pCtrl);
    // The control's text becomes the value in decimal.
    void SetCtrlInt(CWnd *pCtrl, long nValue);

    int m_bEditable = 1;

protected:
    BOOL OnHelpInfo(HELPINFO *pHelpInfo) override;

    DECLARE_MESSAGE_MAP()
};

class CSAPropertySheet : public CPropertySheet {
    DECLARE_DYNCREATE(CSAPropertySheet)
public:
    CSAPropertySheet();
    CSAPropertySheet(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);

    BOOL OnInitDialog() override;
    // The Apply button becomes the Help button: control 157, text string 33003, enabled.
    void SetupHelpButton();

    UINT m_nHelpContext = 0;   // set by the derived sheet in its OnInitDialog

protected:
    BOOL OnHelpInfo(HELPINFO *pHelpInfo) override;
    void OnHelpButton();
    // For a derived OnInitDialog that finds nothing to show (the item is gone, its message
    // shown): the sheet ends before it is shown and the modal run answers -1. Returns what
    // that OnInitDialog returns.
    BOOL EndBeforeShown();

    DECLARE_MESSAGE_MAP()
};
