// Dialogs from DIALOGEX templates, dialog data exchange, property sheets and pages.
//
// A template (resource kind "DIALOG") is parsed, its controls made with their Windows
// styles and control IDs, and positions given in dialog units converted with the base units
// of the template's font. Keys in every dialog: Enter presses the default button (the focused
// push button, else the DEFPUSHBUTTON, else IDOK), Escape sends IDCANCEL (even without a
// Cancel button; nothing when the Cancel button is disabled), Tab/Shift+Tab walk the tab
// stops, arrows move within a group of buttons, Alt+mnemonic, and F1 sends WM_HELP to the
// dialog (OnHelpInfo, with the focused control in HELPINFO). They run at the end of the
// PreTranslateMessage walk, after every window's own PreTranslateMessage.
#pragma once

#include "afxctl.h"
#include "afxfwd.h"

#include <exception>
#include <functional>
#include <vector>

// ---------------------------------------------------------------------------------------
// Templates
inline constexpr DWORD DS_ABSALIGN = DWORD(0x01);
inline constexpr DWORD DS_SYSMODAL = DWORD(0x02);
inline constexpr DWORD DS_3DLOOK = DWORD(0x04);
inline constexpr DWORD DS_FIXEDSYS = DWORD(0x08);
inline constexpr DWORD DS_NOFAILCREATE = DWORD(0x10);
inline constexpr DWORD DS_LOCALEDIT = DWORD(0x20);
inline constexpr DWORD DS_SETFONT = DWORD(0x40);
inline constexpr DWORD DS_MODALFRAME = DWORD(0x80);
inline constexpr DWORD DS_NOIDLEMSG = DWORD(0x100);
inline constexpr DWORD DS_SETFOREGROUND = DWORD(0x200);
inline constexpr DWORD DS_CONTROL = DWORD(0x400);
inline constexpr DWORD DS_CENTER = DWORD(0x800);
inline constexpr DWORD DS_CENTERMOUSE = DWORD(0x1000);
inline constexpr DWORD DS_CONTEXTHELP = DWORD(0x2000);
inline constexpr DWORD DS_SHELLFONT = DWORD(DS_SETFONT | DS_FIXEDSYS);

enum : int { IDHELP = 9 };

struct AfxDlgItemTemplate {
    CString statement;   // LTEXT, EDITTEXT, CONTROL, ...
    CString className;   // "Static", "Edit", "Button", "ListBox", "ComboBox", "msctls_updown32", ...
    CString text;        // caption; for ICON the icon number
    int id = 0;
    DWORD style = 0;     // with the statement's default styles applied
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct AfxDlgTemplate {
    UINT id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    CString caption;
    int fontSize = 8;
    CString fontName;
    std::vector<AfxDlgItemTemplate> items;
};

// Parses one DIALOGEX (or DIALOG) statement. FALSE with a message naming the line on bad input.
BOOL AfxParseDialogTemplate(const QByteArray &text, AfxDlgTemplate &out, CString &error);
// Loads and parses template nID of the current resource library. FALSE when missing or bad
// (the reason in error).
BOOL AfxLoadDialogTemplate(UINT nID, AfxDlgTemplate &out, CString &error);
// Looks a style, ID or other symbol of the templates up (WS_TABSTOP, IDOK, ...).
BOOL AfxLookupTemplateSymbol(const char *name, DWORD &value);

// Dialog base units (pixels per 4 horizontal / 8 vertical dialog units) of a font.
CSize AfxGetDialogBaseUnits(const QFont &font);
// The same for the application's font, as MAKELONG(x, y).
LONG GetDialogBaseUnits();

// Control classes beyond the standard ones (tree and list controls): a factory that makes
// the widget and binds its handle (AfxBindAutoHandle), returning the handle.
typedef std::function<CWnd *(const AfxDlgItemTemplate &item, QWidget *parent)> AfxControlFactory;
void AfxRegisterControlClass(const char *className, AfxControlFactory factory);

// ---------------------------------------------------------------------------------------
// Dialog data exchange
class CUserException : public std::exception {
public:
    const char *what() const noexcept override { return "dialog data validation failed"; }
};

class CDataExchange {
public:
    CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control nIDC (the last one prepared gets the focus when validation fails).
    CWnd *PrepareCtrl(int nIDC);
    CWnd *PrepareEditCtrl(int nIDC);
    // Ends UpdateData with FALSE: the focus goes to the last prepared control.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange *pDX, int nIDC, CString &value);
void DDX_Text(CDataExchange *pDX, int nIDC, int &value);
void DDX_Text(CDataExchange *pDX, int nIDC, UINT &value);
void DDX_Text(CDataExchange *pDX, int nIDC, long &value);
void DDX_Check(CDataExchange *pDX, int nIDC, int &value);
// nIDC is the first radio button of a group; value the index of the checked one (-1: none).
void DDX_Radio(CDataExchange *pDX, int nIDC, int &value);
// Binds rControl to control nIDC (once; later exchanges change nothing).
void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl);
void DDX_CBString(CDataExchange *pDX, int nIDC, CString &value);
void DDX_CBStringExact(CDataExchange *pDX, int nIDC, CString &value);
void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index);
void DDX_LBString(CDataExchange *pDX, int nIDC, CString &value);
void DDX_LBIndex(CDataExchange *pDX, int nIDC, int &index);
// On load: limits the edit to nChars; on save: more characters fail with a message.
void DDV_MaxChars(CDataExchange *pDX, const CString &value, int nChars);
void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange *pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal);

// How DDX/DDV tell the user about bad input: by default an exclamation message box
// (AfxMessageBox); validation then fails.
typedef void (*AFX_DDX_MESSAGE_HANDLER)(CWnd *pDlg, const CString &text);
void AfxSetDdxMessageHandler(AFX_DDX_MESSAGE_HANDLER pfn);

// ---------------------------------------------------------------------------------------
class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally. Returns the value given to EndDialog, or -1 when the
    // template is missing or cannot be made.
    virtual INT_PTR DoModal();
    // Modeless: makes and shows the dialog; FALSE when the template is missing.
    virtual BOOL Create(UINT nIDTemplate, CWnd *pParentWnd = nullptr);

    // WM_INITDIALOG. The base exchanges data into the controls (UpdateData(FALSE)).
    // TRUE: the framework gives the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange *pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Ends the modal loop with nResult (also from OnInitDialog: the dialog never shows).
    void EndDialog(int nResult);
    BOOL IsEnding() const { return m_bEnded; }

    void GotoDlgCtrl(CWnd *pWndCtrl);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void SetDefID(UINT nID);
    DWORD GetDefID() const;  // MAKELONG(id, DC_HASDEFID)
    CWnd *GetDefaultButton() const;

    BOOL PreTranslateMessage(MSG *pMsg) override;
    void OnClose() override;

    // Dialog units to pixels with the base units of the dialog's font.
    void MapDialogRect(LPRECT lpRect) const;

    UINT GetTemplateID() const { return m_nIDTemplate; }
    UINT m_nIDHelp = 0;

    // The dialog keys of a top-level window with controls (Enter, Escape, Tab, arrows,
    // mnemonics, F1). TRUE when the key was used.
    static BOOL HandleDialogKey(CWnd *pDlg, MSG *pMsg);

protected:
    // Builds the window from the template under parent (a child for pages, or a top-level
    // dialog). FALSE with the reason logged when the template is missing or bad.
    BOOL CreateFromTemplate(QWidget *parent, BOOL bChild);
    UINT m_nIDTemplate = 0;
    CWnd *m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    BOOL m_bEnded = FALSE;
    UINT m_nDefID = 0;
    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertySheet;
    void *m_pLoop = nullptr;  // the running QEventLoop
};

enum : WORD { DC_HASDEFID = 0x534B };

// ---------------------------------------------------------------------------------------
// Property pages and sheets
inline constexpr DWORD PSP_DEFAULT = DWORD(0x0000);
inline constexpr DWORD PSP_USETITLE = DWORD(0x0008);
inline constexpr DWORD PSP_HASHELP = DWORD(0x0020);
inline constexpr DWORD PSH_DEFAULT = DWORD(0x0000);
inline constexpr DWORD PSH_PROPTITLE = DWORD(0x0001);
inline constexpr DWORD PSH_HASHELP = DWORD(0x0200);
inline constexpr DWORD PSH_NOAPPLYNOW = DWORD(0x0080);

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    UINT pszTemplate = 0;
    CString pszTitle;
};

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    CString pszCaption;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

    // Becoming the shown page (after OnInitDialog when the page is first made). The base
    // exchanges data into the controls from the second activation on.
    virtual BOOL OnSetActive();
    // Leaving the page (another page, or OK). The base saves and validates the data; FALSE
    // keeps the page.
    virtual BOOL OnKillActive();
    // OK or Apply for a page that was made: the base calls OnOK and answers TRUE. FALSE keeps
    // the sheet open.
    virtual BOOL OnApply();
    void OnOK() override;
    void OnCancel() override;
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // Pages take no dialog keys of their own: the sheet handles them after the page's
    // PreTranslateMessage.
    BOOL PreTranslateMessage(MSG *pMsg) override;

    // Enables the sheet's Apply button while any page is modified.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet *GetSheet() const { return m_pSheet; }
    // The tab's text: the caption string, else the template's caption.
    CString GetTitle() const;

    PROPSHEETPAGE m_psp;

protected:
    BOOL m_bFirstSetActive = TRUE;

private:
    friend class CPropertySheet;
    CPropertySheet *m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    BOOL m_bModified = FALSE;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;
    void Construct(LPCTSTR pszCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage *pPage);
    void RemovePage(CPropertyPage *pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage *GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage *pPage) const;
    CPropertyPage *GetActivePage() const;
    int GetActiveIndex() const;
    // Leaves the current page (OnKillActive; FALSE keeps it) and shows the other one,
    // making it first if needed (OnInitDialog, then OnSetActive).
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage *pPage);
    // The pages made in this run of the sheet, in the order they were made.
    const std::vector<CPropertyPage *> &GetCreationOrder() const { return m_creationOrder; }

    virtual INT_PTR DoModal();
    // The base makes and shows the start page. Buttons exist already.
    virtual BOOL OnInitDialog();
    void EndDialog(int nEndID);
    BOOL IsEnding() const { return m_bEnded; }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CString GetTitle() const { return m_strCaption; }
    // The changes can no longer be undone: OK reads "Close" and Cancel is disabled.
    void CancelToClose();

    BOOL PreTranslateMessage(MSG *pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

    PROPSHEETHEADER m_psh;

    // Called by the pages.
    void PageModified();

protected:
    // OK: OnKillActive of the current page, OnApply of each made page in page order.
    BOOL ApplyAll(BOOL bClose);
    void DoCancel();

private:
    friend class CPropertyPage;
    BOOL CreatePage(CPropertyPage *pPage);
    void ShowPage(int nPage);
    void LayoutSheet();

    std::vector<CPropertyPage *> m_pages;
    std::vector<CPropertyPage *> m_creationOrder;
    CString m_strCaption;
    CWnd *m_pParentWnd = nullptr;
    int m_nActive = -1;
    int m_nModalResult = -1;
    BOOL m_bEnded = FALSE;
    void *m_pLoop = nullptr;
    QWidget *m_pTabBar = nullptr;
    QWidget *m_pPageArea = nullptr;
};

// ---------------------------------------------------------------------------------------
// Modal loops: the wait cursor is suspended while a dialog or sheet runs (AfxSuspend/
// AfxResumeWaitCursor); the hook, when set, is called on entry and exit too.
typedef void (*AFX_MODAL_LOOP_HOOK)(bool entering);
void AfxSetModalLoopHook(AFX_MODAL_LOOP_HOOK pfn);
void AfxModalLoopEnter();
void AfxModalLoopLeave();

// The test seam of modal loops (afxtest.h installs it). Called after OnInitDialog when the
// window is shown; answers how the loop goes on.
enum class AfxModalHookResult { NotActive, Scheduled, NoScript };
typedef AfxModalHookResult (*AFX_MODAL_TEST_HOOK)(CWnd *pWnd, UINT nIDTemplate);
void AfxSetModalTestHook(AFX_MODAL_TEST_HOOK pfn);
AFX_MODAL_TEST_HOOK AfxGetModalTestHook();
