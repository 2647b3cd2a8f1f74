// Standard controls with the Windows semantics the system's editors rely on, each a thin
// typed handle over a widget of the layer (the widget keeps the state, so a dialog's own
// handle and a member object that subclasses the control see the same thing).
//
// Notification rules:
// - Edit: EN_UPDATE then EN_CHANGE for every change of the text, also when code sets it
//   (SetWindowText, SetDlgItemText, a spin button's buddy update), even to the same text.
//   EN_SETFOCUS / EN_KILLFOCUS; EN_MAXTEXT when typing hits the limit.
// - List box: LBN_SELCHANGE only for user actions (mouse, keyboard), never for
//   SetCurSel/SetSel/AddString/DeleteString...; LBN_DBLCLK; LBN_SETFOCUS / LBN_KILLFOCUS.
// - Combo box: CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE when the user chooses an entry;
//   CBN_EDITUPDATE then CBN_EDITCHANGE when the user edits the text; none of them when code
//   selects or sets text. CBN_SETFOCUS / CBN_KILLFOCUS, CBN_DROPDOWN.
// - Buttons: BN_CLICKED when the user clicks (mouse or space), never for SetCheck.
#pragma once

#include "afxwin.h"

typedef int *LPINT;


// ---------------------------------------------------------------------------------------
// Styles
enum : DWORD {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
    ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008,
    ES_LOWERCASE = 0x0010,
    ES_PASSWORD = 0x0020,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_NOHIDESEL = 0x0100,
    ES_OEMCONVERT = 0x0400,
    ES_READONLY = 0x0800,
    ES_WANTRETURN = 0x1000,
    ES_NUMBER = 0x2000,

    BS_PUSHBUTTON = 0x0000,
    BS_DEFPUSHBUTTON = 0x0001,
    BS_CHECKBOX = 0x0002,
    BS_AUTOCHECKBOX = 0x0003,
    BS_RADIOBUTTON = 0x0004,
    BS_3STATE = 0x0005,
    BS_AUTO3STATE = 0x0006,
    BS_GROUPBOX = 0x0007,
    BS_USERBUTTON = 0x0008,
    BS_AUTORADIOBUTTON = 0x0009,
    BS_TYPEMASK = 0x000F,
    BS_LEFTTEXT = 0x0020,
    BS_LEFT = 0x0100,
    BS_RIGHT = 0x0200,
    BS_CENTER = 0x0300,
    BS_PUSHLIKE = 0x1000,
    BS_MULTILINE = 0x2000,
    BS_NOTIFY = 0x4000,
    BS_FLAT = 0x8000,

    SS_LEFT = 0x0000,
    SS_CENTER = 0x0001,
    SS_RIGHT = 0x0002,
    SS_ICON = 0x0003,
    SS_BLACKRECT = 0x0004,
    SS_GRAYRECT = 0x0005,
    SS_WHITERECT = 0x0006,
    SS_BLACKFRAME = 0x0007,
    SS_GRAYFRAME = 0x0008,
    SS_WHITEFRAME = 0x0009,
    SS_SIMPLE = 0x000B,
    SS_LEFTNOWORDWRAP = 0x000C,
    SS_ETCHEDHORZ = 0x0010,
    SS_ETCHEDVERT = 0x0011,
    SS_ETCHEDFRAME = 0x0012,
    SS_TYPEMASK = 0x001F,
    SS_NOPREFIX = 0x0080,
    SS_NOTIFY = 0x0100,
    SS_CENTERIMAGE = 0x0200,
    SS_SUNKEN = 0x1000,

    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,
    LBS_NOREDRAW = 0x0004,
    LBS_MULTIPLESEL = 0x0008,
    LBS_OWNERDRAWFIXED = 0x0010,
    LBS_OWNERDRAWVARIABLE = 0x0020,
    LBS_HASSTRINGS = 0x0040,
    LBS_USETABSTOPS = 0x0080,
    LBS_NOINTEGRALHEIGHT = 0x0100,
    LBS_MULTICOLUMN = 0x0200,
    LBS_WANTKEYBOARDINPUT = 0x0400,
    LBS_EXTENDEDSEL = 0x0800,
    LBS_DISABLENOSCROLL = 0x1000,
    LBS_NODATA = 0x2000,
    LBS_NOSEL = 0x4000,
    LBS_STANDARD = 0x00A00003,

    CBS_SIMPLE = 0x0001,
    CBS_DROPDOWN = 0x0002,
    CBS_DROPDOWNLIST = 0x0003,
    CBS_TYPEMASK = 0x0003,
    CBS_OWNERDRAWFIXED = 0x0010,
    CBS_OWNERDRAWVARIABLE = 0x0020,
    CBS_AUTOHSCROLL = 0x0040,
    CBS_OEMCONVERT = 0x0080,
    CBS_SORT = 0x0100,
    CBS_HASSTRINGS = 0x0200,
    CBS_NOINTEGRALHEIGHT = 0x0400,
    CBS_DISABLENOSCROLL = 0x0800,
    CBS_UPPERCASE = 0x2000,
    CBS_LOWERCASE = 0x4000,

    UDS_WRAP = 0x0001,
    UDS_SETBUDDYINT = 0x0002,
    UDS_ALIGNRIGHT = 0x0004,
    UDS_ALIGNLEFT = 0x0008,
    UDS_AUTOBUDDY = 0x0010,
    UDS_ARROWKEYS = 0x0020,
    UDS_HORZ = 0x0040,
    UDS_NOTHOUSANDS = 0x0080,
    UDS_HOTTRACK = 0x0100,
};

enum : int {
    LB_OKAY = 0,
    LB_ERR = -1,
    LB_ERRSPACE = -2,
    CB_OKAY = 0,
    CB_ERR = -1,
    CB_ERRSPACE = -2,
};

enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// Up-down notification (WM_NOTIFY) sent before the position changes; a non-zero answer
// stops the change.
enum : int { UDN_FIRST = -721, UDN_DELTAPOS = UDN_FIRST - 1 };
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
typedef NMUPDOWN *LPNMUPDOWN;
enum : int { UD_MAXVAL = 0x7fff, UD_MINVAL = -UD_MAXVAL };

// ---------------------------------------------------------------------------------------
// The kinds of control the layer makes widgets for.
enum class AfxControlKind {
    Edit,
    Button,  // push, check, radio, group box: by BS_ type
    Static,
    ListBox,
    ComboBox,
    SpinButton,
};

// Makes the widget of a control with the given Windows style under parent, binds a handle
// object of the matching class (owned by the widget), and returns the handle. nID is the
// control ID; text the initial text (static, button, edit).
CWnd *AfxCreateControl(AfxControlKind kind, DWORD dwStyle, DWORD dwExStyle, const CString &text, int nID,
                       QWidget *parent);

class CEdit;
class CListBox;
class CComboBox;

// ---------------------------------------------------------------------------------------
class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID = 0xffff);
    // SS_ICON statics: the icon shown (resource number; 0 = none).
    void SetIconId(UINT nIconId);
};

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; no notification.
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Acts as a user's click would (BM_CLICK): nothing when the button is disabled or hidden.
    void Click();
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    // The number of characters the user may type; 0 sets the largest limit. Text set by
    // code may be longer (as in Windows).
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(int(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int &nStartChar, int &nEndChar) const;
    // Replaces the selection as typed text would (EN_UPDATE/EN_CHANGE follow).
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear() { ReplaceSel(""); }
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    int GetLineCount() const;
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    int GetCount() const;
    int AddString(LPCTSTR lpszItem);          // sorted place with LBS_SORT
    int InsertString(int nIndex, LPCTSTR lpszItem);  // at nIndex (-1: end), never sorted
    int DeleteString(UINT nIndex);            // the remaining count, or LB_ERR
    void ResetContent();
    int GetText(int nIndex, CString &rString) const;  // length or LB_ERR
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;  // (DWORD_PTR)LB_ERR on a bad index
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void *GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void *pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }

    // Single-selection boxes.
    int GetCurSel() const;
    int SetCurSel(int nSelect);  // -1 clears (and answers LB_ERR, as Windows does)
    // Multiple/extended-selection boxes (LB_ERR on a single-selection box).
    int GetSel(int nIndex) const;  // > 0 selected, 0 not, LB_ERR bad index
    int SetSel(int nIndex, BOOL bSelect = TRUE);  // -1: all entries
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetAnchorIndex() const { return GetCaretIndex(); }

    // Case-insensitive finds starting after nStartAfter (-1: from the top) and wrapping
    // round; LB_ERR when none.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;       // prefix
    int FindStringExact(int nStartAfter, LPCTSTR lpszFind) const;  // whole text
    int SelectString(int nStartAfter, LPCTSTR lpszItem);           // single-selection: find and select

    // Tab stops in dialog units (LBS_USETABSTOPS): none = every 32; one = every n; several.
    BOOL SetTabStops();
    BOOL SetTabStops(const int &cxEachStop);
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    // The stops in pixels now in force (for tests and drawing).
    std::vector<int> GetTabStopPixels() const;

    void SetHorizontalExtent(int cxExtent);
    int GetHorizontalExtent() const;
    int GetItemHeight(int nIndex) const;
    int GetItemRect(int nIndex, LPRECT lpRect) const;
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    int GetCount() const;
    int AddString(LPCTSTR lpszString);  // sorted place with CBS_SORT
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();  // also empties the edit field
    int GetLBText(int nIndex, CString &rString) const;
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void *GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void *pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }

    int GetCurSel() const;  // -1 after the user edited the text
    int SetCurSel(int nSelect);  // the edit field shows the entry; -1 clears (answers CB_ERR)
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);

    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int SetDroppedWidth(UINT nWidth);
};

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    CWnd *SetBuddy(CWnd *pWndBuddy);  // returns the previous buddy
    CWnd *GetBuddy() const;
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;  // MAKELONG(upper, lower)
    void GetRange(int &lower, int &upper) const { GetRange32(lower, upper); }
    void GetRange32(int &lower, int &upper) const;
    // The position; with a buddy that shows the number (UDS_SETBUDDYINT) the buddy's text
    // is read. GetPos answers MAKELONG(pos, 1) when that text is no number in range.
    int SetPos(int nPos);  // the previous position; the buddy's text follows
    int GetPos() const;
    int SetPos32(int nPos) { return SetPos(nPos); }
    int GetPos32(BOOL *lpbError = nullptr) const;
    int SetBase(int nBase);
    UINT GetBase() const;
    // A user's click on an arrow (up: toward the upper end of the range).
    void ClickArrow(BOOL bUp);
};

