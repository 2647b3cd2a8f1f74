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
inline constexpr DWORD ES_LEFT = DWORD(0x0000);
inline constexpr DWORD ES_CENTER = DWORD(0x0001);
inline constexpr DWORD ES_RIGHT = DWORD(0x0002);
inline constexpr DWORD ES_MULTILINE = DWORD(0x0004);
inline constexpr DWORD ES_UPPERCASE = DWORD(0x0008);
inline constexpr DWORD ES_LOWERCASE = DWORD(0x0010);
inline constexpr DWORD ES_PASSWORD = DWORD(0x0020);
inline constexpr DWORD ES_AUTOVSCROLL = DWORD(0x0040);
inline constexpr DWORD ES_AUTOHSCROLL = DWORD(0x0080);
inline constexpr DWORD ES_NOHIDESEL = DWORD(0x0100);
inline constexpr DWORD ES_OEMCONVERT = DWORD(0x0400);
inline constexpr DWORD ES_READONLY = DWORD(0x0800);
inline constexpr DWORD ES_WANTRETURN = DWORD(0x1000);
inline constexpr DWORD ES_NUMBER = DWORD(0x2000);

inline constexpr DWORD BS_PUSHBUTTON = DWORD(0x0000);
inline constexpr DWORD BS_DEFPUSHBUTTON = DWORD(0x0001);
inline constexpr DWORD BS_CHECKBOX = DWORD(0x0002);
inline constexpr DWORD BS_AUTOCHECKBOX = DWORD(0x0003);
inline constexpr DWORD BS_RADIOBUTTON = DWORD(0x0004);
inline constexpr DWORD BS_3STATE = DWORD(0x0005);
inline constexpr DWORD BS_AUTO3STATE = DWORD(0x0006);
inline constexpr DWORD BS_GROUPBOX = DWORD(0x0007);
inline constexpr DWORD BS_USERBUTTON = DWORD(0x0008);
inline constexpr DWORD BS_AUTORADIOBUTTON = DWORD(0x0009);
inline constexpr DWORD BS_TYPEMASK = DWORD(0x000F);
inline constexpr DWORD BS_LEFTTEXT = DWORD(0x0020);
inline constexpr DWORD BS_LEFT = DWORD(0x0100);
inline constexpr DWORD BS_RIGHT = DWORD(0x0200);
inline constexpr DWORD BS_CENTER = DWORD(0x0300);
inline constexpr DWORD BS_PUSHLIKE = DWORD(0x1000);
inline constexpr DWORD BS_MULTILINE = DWORD(0x2000);
inline constexpr DWORD BS_NOTIFY = DWORD(0x4000);
inline constexpr DWORD BS_FLAT = DWORD(0x8000);

inline constexpr DWORD SS_LEFT = DWORD(0x0000);
inline constexpr DWORD SS_CENTER = DWORD(0x0001);
inline constexpr DWORD SS_RIGHT = DWORD(0x0002);
inline constexpr DWORD SS_ICON = DWORD(0x0003);
inline constexpr DWORD SS_BLACKRECT = DWORD(0x0004);
inline constexpr DWORD SS_GRAYRECT = DWORD(0x0005);
inline constexpr DWORD SS_WHITERECT = DWORD(0x0006);
inline constexpr DWORD SS_BLACKFRAME = DWORD(0x0007);
inline constexpr DWORD SS_GRAYFRAME = DWORD(0x0008);
inline constexpr DWORD SS_WHITEFRAME = DWORD(0x0009);
inline constexpr DWORD SS_SIMPLE = DWORD(0x000B);
inline constexpr DWORD SS_LEFTNOWORDWRAP = DWORD(0x000C);
inline constexpr DWORD SS_ETCHEDHORZ = DWORD(0x0010);
inline constexpr DWORD SS_ETCHEDVERT = DWORD(0x0011);
inline constexpr DWORD SS_ETCHEDFRAME = DWORD(0x0012);
inline constexpr DWORD SS_TYPEMASK = DWORD(0x001F);
inline constexpr DWORD SS_NOPREFIX = DWORD(0x0080);
inline constexpr DWORD SS_NOTIFY = DWORD(0x0100);
inline constexpr DWORD SS_CENTERIMAGE = DWORD(0x0200);
inline constexpr DWORD SS_SUNKEN = DWORD(0x1000);

inline constexpr DWORD LBS_NOTIFY = DWORD(0x0001);
inline constexpr DWORD LBS_SORT = DWORD(0x0002);
inline constexpr DWORD LBS_NOREDRAW = DWORD(0x0004);
inline constexpr DWORD LBS_MULTIPLESEL = DWORD(0x0008);
inline constexpr DWORD LBS_OWNERDRAWFIXED = DWORD(0x0010);
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = DWORD(0x0020);
inline constexpr DWORD LBS_HASSTRINGS = DWORD(0x0040);
inline constexpr DWORD LBS_USETABSTOPS = DWORD(0x0080);
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = DWORD(0x0100);
inline constexpr DWORD LBS_MULTICOLUMN = DWORD(0x0200);
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = DWORD(0x0400);
inline constexpr DWORD LBS_EXTENDEDSEL = DWORD(0x0800);
inline constexpr DWORD LBS_DISABLENOSCROLL = DWORD(0x1000);
inline constexpr DWORD LBS_NODATA = DWORD(0x2000);
inline constexpr DWORD LBS_NOSEL = DWORD(0x4000);
inline constexpr DWORD LBS_STANDARD = DWORD(0x00A00003);

inline constexpr DWORD CBS_SIMPLE = DWORD(0x0001);
inline constexpr DWORD CBS_DROPDOWN = DWORD(0x0002);
inline constexpr DWORD CBS_DROPDOWNLIST = DWORD(0x0003);
inline constexpr DWORD CBS_TYPEMASK = DWORD(0x0003);
inline constexpr DWORD CBS_OWNERDRAWFIXED = DWORD(0x0010);
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = DWORD(0x0020);
inline constexpr DWORD CBS_AUTOHSCROLL = DWORD(0x0040);
inline constexpr DWORD CBS_OEMCONVERT = DWORD(0x0080);
inline constexpr DWORD CBS_SORT = DWORD(0x0100);
inline constexpr DWORD CBS_HASSTRINGS = DWORD(0x0200);
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = DWORD(0x0400);
inline constexpr DWORD CBS_DISABLENOSCROLL = DWORD(0x0800);
inline constexpr DWORD CBS_UPPERCASE = DWORD(0x2000);
inline constexpr DWORD CBS_LOWERCASE = DWORD(0x4000);

inline constexpr DWORD UDS_WRAP = DWORD(0x0001);
inline constexpr DWORD UDS_SETBUDDYINT = DWORD(0x0002);
inline constexpr DWORD UDS_ALIGNRIGHT = DWORD(0x0004);
inline constexpr DWORD UDS_ALIGNLEFT = DWORD(0x0008);
inline constexpr DWORD UDS_AUTOBUDDY = DWORD(0x0010);
inline constexpr DWORD UDS_ARROWKEYS = DWORD(0x0020);
inline constexpr DWORD UDS_HORZ = DWORD(0x0040);
inline constexpr DWORD UDS_NOTHOUSANDS = DWORD(0x0080);
inline constexpr DWORD UDS_HOTTRACK = DWORD(0x0100);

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

