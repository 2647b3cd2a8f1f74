// Windows of the MFC-style layer: command targets with message maps, CWnd over a QWidget,
// the key/mouse message record that PreTranslateMessage sees, and command update-UI.
//
// Window handles: HWND is an opaque pointer whose value is the address of the window's
// QWidget (NULL for no window). CWnd::FromHandle(h) gives the CWnd bound to it, and
// CWnd::GetSafeHwnd() the handle of a CWnd (NULL for a NULL CWnd or one without a window).
//
// Window messages are named virtual operations of CWnd (OnDestroy, OnHelpInfo, OnTimer, ...)
// rather than message numbers; the ON_WM_xxx message-map macros exist so that a class can
// state which it handles, but dispatch goes through the virtual functions. Control
// notifications (WM_COMMAND/WM_NOTIFY families) and commands go through message maps.
#pragma once

#include "afxcoll.h"
#include "afxfwd.h"
#include "afxstr.h"
#include "afxtypes.h"

#include <QFont>
#include <QMetaObject>
#include <memory>
#include <type_traits>
#include <vector>

class QWidget;
class QEvent;
class QFont;

// ---------------------------------------------------------------------------------------
// Handles (HWND: afxfwd.h), geometry

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
typedef RECT *LPRECT;
typedef POINT *LPPOINT;
typedef const RECT *LPCRECT;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x_, int y_) { x = x_; y = y_; }
    CPoint(POINT p) : POINT(p) {}
    bool operator==(const CPoint &o) const { return x == o.x && y == o.y; }
};
class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int cx_, int cy_) { cx = cx_; cy = cy_; }
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize &o) const { return cx == o.cx && cy == o.cy; }
};
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT &r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CSize Size() const { return CSize(Width(), Height()); }
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const CRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// ---------------------------------------------------------------------------------------
// Messages that PreTranslateMessage sees, and the numbers of the message families.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053,
    WM_CONTEXTMENU = 0x007B,
    WM_NCDESTROY = 0x0082,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_NEXTDLGCTL = 0x0028,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
    // Reflected notifications are looked up in the control's own map under these numbers.
    WM_REFLECT_BASE = 0xBC00,
};

// Key-message lParam bits (as the keyboard driver fills them).
inline constexpr LPARAM AFX_KF_EXTENDED = LPARAM(1 << 24);
inline constexpr LPARAM AFX_KF_ALTDOWN = LPARAM(1 << 29);
inline constexpr LPARAM AFX_KF_REPEAT = LPARAM(1 << 30);  // bit 30: the key was already down (auto-repeat)
#define KF_REPEAT_BIT 0x40000000

// Mouse-message wParam key flags.
inline constexpr WPARAM MK_LBUTTON = WPARAM(0x0001);
inline constexpr WPARAM MK_RBUTTON = WPARAM(0x0002);
inline constexpr WPARAM MK_SHIFT = WPARAM(0x0004);
inline constexpr WPARAM MK_CONTROL = WPARAM(0x0008);

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
typedef MSG *LPMSG;

#define MAKELONG(lo, hi) (static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(lo))) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>(MAKELONG(lo, hi)))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))

// Virtual-key codes.
inline constexpr UINT VK_LBUTTON = UINT(0x01);
inline constexpr UINT VK_RBUTTON = UINT(0x02);
inline constexpr UINT VK_CANCEL = UINT(0x03);
inline constexpr UINT VK_BACK = UINT(0x08);
inline constexpr UINT VK_TAB = UINT(0x09);
inline constexpr UINT VK_CLEAR = UINT(0x0C);
inline constexpr UINT VK_RETURN = UINT(0x0D);
inline constexpr UINT VK_SHIFT = UINT(0x10);
inline constexpr UINT VK_CONTROL = UINT(0x11);
inline constexpr UINT VK_MENU = UINT(0x12);
inline constexpr UINT VK_PAUSE = UINT(0x13);
inline constexpr UINT VK_CAPITAL = UINT(0x14);
inline constexpr UINT VK_ESCAPE = UINT(0x1B);
inline constexpr UINT VK_SPACE = UINT(0x20);
inline constexpr UINT VK_PRIOR = UINT(0x21);
inline constexpr UINT VK_NEXT = UINT(0x22);
inline constexpr UINT VK_END = UINT(0x23);
inline constexpr UINT VK_HOME = UINT(0x24);
inline constexpr UINT VK_LEFT = UINT(0x25);
inline constexpr UINT VK_UP = UINT(0x26);
inline constexpr UINT VK_RIGHT = UINT(0x27);
inline constexpr UINT VK_DOWN = UINT(0x28);
inline constexpr UINT VK_INSERT = UINT(0x2D);
inline constexpr UINT VK_DELETE = UINT(0x2E);
inline constexpr UINT VK_HELP = UINT(0x2F);
inline constexpr UINT VK_APPS = UINT(0x5D);
inline constexpr UINT VK_NUMPAD0 = UINT(0x60);
inline constexpr UINT VK_MULTIPLY = UINT(0x6A);
inline constexpr UINT VK_ADD = UINT(0x6B);
inline constexpr UINT VK_SUBTRACT = UINT(0x6D);
inline constexpr UINT VK_DECIMAL = UINT(0x6E);
inline constexpr UINT VK_DIVIDE = UINT(0x6F);
inline constexpr UINT VK_F1 = UINT(0x70);
inline constexpr UINT VK_F2 = UINT(0x71);
inline constexpr UINT VK_F3 = UINT(0x72);
inline constexpr UINT VK_F4 = UINT(0x73);
inline constexpr UINT VK_F5 = UINT(0x74);
inline constexpr UINT VK_F6 = UINT(0x75);
inline constexpr UINT VK_F7 = UINT(0x76);
inline constexpr UINT VK_F8 = UINT(0x77);
inline constexpr UINT VK_F9 = UINT(0x78);
inline constexpr UINT VK_F10 = UINT(0x79);
inline constexpr UINT VK_F11 = UINT(0x7A);
inline constexpr UINT VK_F12 = UINT(0x7B);

// State of a key for the message now being handled (shift, control, alt and the mouse
// buttons): the high bit (value < 0) when down. Follows the key and mouse events that the
// layer has seen, so tests that send events get the state their events describe.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);

// Qt key <-> virtual-key code. 0 when there is no virtual key for it.
int AfxQtKeyToVirtualKey(int qtKey);
int AfxVirtualKeyToQtKey(int vk);

// ---------------------------------------------------------------------------------------
// Notifications
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
typedef NMHDR *LPNMHDR;

// Common WM_NOTIFY codes (negative numbers, stored in a UINT as Windows does).
enum : int {
    NM_FIRST = 0,
    NM_OUTOFMEMORY = -1,
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    NM_RETURN = -4,
    NM_RCLICK = -5,
    NM_RDBLCLK = -6,
    NM_SETFOCUS = -7,
    NM_KILLFOCUS = -8,
};

// WM_COMMAND notification codes of the standard controls.
enum : UINT {
    BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5,
    BN_SETFOCUS = 6,
    BN_KILLFOCUS = 7,
    STN_CLICKED = 0,
    STN_DBLCLK = 1,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_UPDATE = 0x0400,
    EN_ERRSPACE = 0x0500,
    EN_MAXTEXT = 0x0501,
    LBN_ERRSPACE = UINT(-2),
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SELCANCEL = 3,
    LBN_SETFOCUS = 4,
    LBN_KILLFOCUS = 5,
    CBN_ERRSPACE = UINT(-1),
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9,
    CBN_SELENDCANCEL = 10,
};

// ---------------------------------------------------------------------------------------
// Help
struct HELPINFO {
    UINT cbSize = sizeof(HELPINFO);
    int iContextType = 0;  // HELPINFO_WINDOW or HELPINFO_MENUITEM
    int iCtrlId = 0;       // control (or menu item) the help was asked for
    HWND hItemHandle = nullptr;
    DWORD_PTR dwContextId = 0;
    POINT MousePos;
};
typedef HELPINFO *LPHELPINFO;
enum : int { HELPINFO_WINDOW = 1, HELPINFO_MENUITEM = 2 };

// ---------------------------------------------------------------------------------------
// Window styles (the subset the layer maps to widget properties).
inline constexpr DWORD WS_OVERLAPPED = DWORD(0x00000000);
inline constexpr DWORD WS_POPUP = DWORD(0x80000000);
inline constexpr DWORD WS_CHILD = DWORD(0x40000000);
inline constexpr DWORD WS_MINIMIZE = DWORD(0x20000000);
inline constexpr DWORD WS_VISIBLE = DWORD(0x10000000);
inline constexpr DWORD WS_DISABLED = DWORD(0x08000000);
inline constexpr DWORD WS_CLIPSIBLINGS = DWORD(0x04000000);
inline constexpr DWORD WS_CLIPCHILDREN = DWORD(0x02000000);
inline constexpr DWORD WS_MAXIMIZE = DWORD(0x01000000);
inline constexpr DWORD WS_CAPTION = DWORD(0x00C00000);
inline constexpr DWORD WS_BORDER = DWORD(0x00800000);
inline constexpr DWORD WS_DLGFRAME = DWORD(0x00400000);
inline constexpr DWORD WS_VSCROLL = DWORD(0x00200000);
inline constexpr DWORD WS_HSCROLL = DWORD(0x00100000);
inline constexpr DWORD WS_SYSMENU = DWORD(0x00080000);
inline constexpr DWORD WS_THICKFRAME = DWORD(0x00040000);
inline constexpr DWORD WS_GROUP = DWORD(0x00020000);
inline constexpr DWORD WS_TABSTOP = DWORD(0x00010000);
inline constexpr DWORD WS_MINIMIZEBOX = DWORD(0x00020000);
inline constexpr DWORD WS_MAXIMIZEBOX = DWORD(0x00010000);
inline constexpr DWORD WS_OVERLAPPEDWINDOW = DWORD(0x00CF0000);
inline constexpr DWORD WS_EX_DLGMODALFRAME = DWORD(0x00000001);
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = DWORD(0x00000004);
inline constexpr DWORD WS_EX_TOPMOST = DWORD(0x00000008);
inline constexpr DWORD WS_EX_TRANSPARENT = DWORD(0x00000020);
inline constexpr DWORD WS_EX_TOOLWINDOW = DWORD(0x00000080);
inline constexpr DWORD WS_EX_WINDOWEDGE = DWORD(0x00000100);
inline constexpr DWORD WS_EX_CLIENTEDGE = DWORD(0x00000200);
inline constexpr DWORD WS_EX_CONTEXTHELP = DWORD(0x00000400);
inline constexpr DWORD WS_EX_STATICEDGE = DWORD(0x00020000);
inline constexpr DWORD WS_EX_CONTROLPARENT = DWORD(0x00010000);

// ShowWindow commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

// ---------------------------------------------------------------------------------------
// Message maps
//
// A class declares DECLARE_MESSAGE_MAP() and defines its table between
// BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(). Entries name member functions of the
// class (without qualification): ON_COMMAND(ID_FOO, OnFoo). Each entry macro checks the
// handler's signature at compile time.
//
// OnCmdMsg codes: CN_COMMAND (0) or a control notification code (EN_CHANGE, ...) for the
// WM_COMMAND family; CN_UPDATE_COMMAND_UI with pExtra = CCmdUI*; MAKELONG(code, WM_NOTIFY)
// with pExtra = AFX_NOTIFY* for WM_NOTIFY; reflected notifications use
// WM_REFLECT_BASE + WM_COMMAND / WM_NOTIFY in the high word and nID 0.
enum : int {
    CN_COMMAND = 0,
    CN_UPDATE_COMMAND_UI = -1,
};

struct AFX_NOTIFY {
    LRESULT *pResult = nullptr;
    NMHDR *pNMHDR = nullptr;
};

struct AFX_MSGMAP_ENTRY;
struct AFX_CMDHANDLERINFO {
    CCmdTarget *pTarget = nullptr;
    const AFX_MSGMAP_ENTRY *pEntry = nullptr;
};

// Calls a handler. Returns TRUE when the message counts as handled.
typedef BOOL (*AFX_PMSG_THUNK)(CCmdTarget *pTarget, UINT nID, int nCode, void *pExtra);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, WM_REFLECT_BASE+..., AFX_WM_UPDATE_UI, or a window message
    UINT nCode;     // notification code (low 16 bits compared) or 0
    UINT nID;       // first control/command ID
    UINT nLastID;   // last ID of a range
    AFX_PMSG_THUNK pfn;  // NULL: the entry only states a window message that goes through a virtual
};

struct AFX_MSGMAP {
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

enum : UINT { AFX_WM_UPDATE_UI = 0x10000 };

template <typename T> struct AfxMemberFnTraits;
template <typename C, typename R, typename... A> struct AfxMemberFnTraits<R (C::*)(A...)> {
    using Class = C;
};

template <auto F> struct AfxThunks {
    using Class = typename AfxMemberFnTraits<decltype(F)>::Class;
    static Class *Self(CCmdTarget *p);
    // void ()
    static BOOL Cmd(CCmdTarget *p, UINT, int, void *)
    {
        static_assert(std::is_same_v<decltype(F), void (Class::*)()>, "handler must be: void Handler()");
        (Self(p)->*F)();
        return TRUE;
    }
    // void (UINT id)
    static BOOL CmdRange(CCmdTarget *p, UINT id, int, void *)
    {
        static_assert(std::is_same_v<decltype(F), void (Class::*)(UINT)>, "handler must be: void Handler(UINT nID)");
        (Self(p)->*F)(id);
        return TRUE;
    }
    // BOOL (UINT id): FALSE lets routing go on
    static BOOL CmdEx(CCmdTarget *p, UINT id, int, void *)
    {
        static_assert(std::is_same_v<decltype(F), BOOL (Class::*)(UINT)>, "handler must be: BOOL Handler(UINT nID)");
        return (Self(p)->*F)(id);
    }
    // void (CCmdUI*)
    static BOOL Update(CCmdTarget *p, UINT, int, void *extra);
    // void (NMHDR*, LRESULT*)
    static BOOL Notify(CCmdTarget *p, UINT, int, void *extra)
    {
        static_assert(std::is_same_v<decltype(F), void (Class::*)(NMHDR *, LRESULT *)>,
                      "handler must be: void Handler(NMHDR*, LRESULT*)");
        AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(extra);
        (Self(p)->*F)(n->pNMHDR, n->pResult);
        return TRUE;
    }
    // void (UINT id, NMHDR*, LRESULT*)
    static BOOL NotifyRange(CCmdTarget *p, UINT id, int, void *extra)
    {
        static_assert(std::is_same_v<decltype(F), void (Class::*)(UINT, NMHDR *, LRESULT *)>,
                      "handler must be: void Handler(UINT nID, NMHDR*, LRESULT*)");
        AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(extra);
        (Self(p)->*F)(id, n->pNMHDR, n->pResult);
        return TRUE;
    }
    // BOOL (NMHDR*, LRESULT*): reflected, FALSE lets the parent handle it too
    static BOOL NotifyReflectEx(CCmdTarget *p, UINT, int, void *extra)
    {
        static_assert(std::is_same_v<decltype(F), BOOL (Class::*)(NMHDR *, LRESULT *)>,
                      "handler must be: BOOL Handler(NMHDR*, LRESULT*)");
        AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(extra);
        return (Self(p)->*F)(n->pNMHDR, n->pResult);
    }
    // BOOL (): reflected command, FALSE lets the parent handle it too
    static BOOL CmdReflectEx(CCmdTarget *p, UINT, int, void *)
    {
        static_assert(std::is_same_v<decltype(F), BOOL (Class::*)()>, "handler must be: BOOL Handler()");
        return (Self(p)->*F)();
    }
    // LRESULT (WPARAM, LPARAM): user messages (ON_MESSAGE)
    static BOOL Message(CCmdTarget *p, UINT, int, void *extra);
};

#define DECLARE_MESSAGE_MAP()                                                                  \
protected:                                                                                     \
    static const AFX_MSGMAP *GetThisMessageMap();                                              \
    const AFX_MSGMAP *GetMessageMap() const override;                                          \
                                                                                               \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                 \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); }          \
    const AFX_MSGMAP *theClass::GetThisMessageMap()                                            \
    {                                                                                          \
        [[maybe_unused]] typedef theClass ThisClass;                                           \
        typedef baseClass TheBaseClass;                                                        \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                      \
    {0, 0, 0, 0, nullptr}                                                                      \
    }                                                                                          \
    ;                                                                                          \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                        \
    }

// Commands and control notifications (WM_COMMAND family)
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), &AfxThunks<&ThisClass::memberFxn>::Cmd},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), &AfxThunks<&ThisClass::memberFxn>::CmdRange},
#define ON_COMMAND_EX(id, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), &AfxThunks<&ThisClass::memberFxn>::CmdEx},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), &AfxThunks<&ThisClass::memberFxn>::CmdEx},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {AFX_WM_UPDATE_UI, 0, UINT(id), UINT(id), &AfxThunks<&ThisClass::memberFxn>::Update},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {AFX_WM_UPDATE_UI, 0, UINT(id), UINT(idLast), &AfxThunks<&ThisClass::memberFxn>::Update},
#define ON_CONTROL(code, id, memberFxn) {WM_COMMAND, UINT(code), UINT(id), UINT(id), &AfxThunks<&ThisClass::memberFxn>::Cmd},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(idLast), &AfxThunks<&ThisClass::memberFxn>::CmdRange},
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, &AfxThunks<&ThisClass::memberFxn>::Cmd},
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, &AfxThunks<&ThisClass::memberFxn>::CmdReflectEx},

// WM_NOTIFY family
#define ON_NOTIFY(code, id, memberFxn) {WM_NOTIFY, UINT(code), UINT(id), UINT(id), &AfxThunks<&ThisClass::memberFxn>::Notify},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(idLast), &AfxThunks<&ThisClass::memberFxn>::NotifyRange},
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, &AfxThunks<&ThisClass::memberFxn>::Notify},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, &AfxThunks<&ThisClass::memberFxn>::NotifyReflectEx},

// Control-specific forms
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// User-defined messages (WM_USER/WM_APP and up), sent with CWnd::SendMessage/PostMessage.
#define ON_MESSAGE(message, memberFxn) {UINT(message), 0, 0, 0, &AfxThunks<&ThisClass::memberFxn>::Message},

// Window messages go to the virtual operations of CWnd; these entries only record that
// the class handles them.
#define AFX_WM_ENTRY(msg) {UINT(msg), 0, 0, 0, nullptr},
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE)
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN)

struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};
typedef STYLESTRUCT *LPSTYLESTRUCT;
enum : int { GWL_STYLE = -16, GWL_EXSTYLE = -20 };

// ---------------------------------------------------------------------------------------
// A CObject, so that frames, views and documents can be made from their run-time classes.
class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget &) = delete;
    CCmdTarget &operator=(const CCmdTarget &) = delete;

    // Looks the command/notification up in this object's message map chain and calls the
    // handler. With pHandlerInfo, only reports whether (and where) a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);

    // Finds the entry that would handle the message; NULL when none.
    const AFX_MSGMAP_ENTRY *FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;
};

// ---------------------------------------------------------------------------------------
// Command update-UI. The base class records the state it was given (for queries) and applies
// it to m_pOther when that is set (a button, say). Menus and toolbars derive their own.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu *m_pMenu = nullptr;
    CMenu *m_pSubMenu = nullptr;
    CMenu *m_pParentMenu = nullptr;
    CWnd *m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // Last state given (BOOL enabled, check 0/1/2, radio, text).
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextChanged = FALSE;
    CString m_strText;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the update handler of m_nID on pTarget's route. When no handler changed the
    // enabled state and bDisableIfNoHndler is set: enabled exactly when a command handler
    // exists on the route. Returns TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHndler);
};

template <auto F> BOOL AfxThunks<F>::Update(CCmdTarget *p, UINT, int, void *extra)
{
    static_assert(std::is_same_v<decltype(F), void (Class::*)(CCmdUI *)>, "handler must be: void Handler(CCmdUI*)");
    CCmdUI *ui = static_cast<CCmdUI *>(extra);
    ui->m_bContinueRouting = FALSE;
    (Self(p)->*F)(ui);
    return !ui->m_bContinueRouting;
}

struct AfxMessageArgs {
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

template <auto F> BOOL AfxThunks<F>::Message(CCmdTarget *p, UINT, int, void *extra)
{
    static_assert(std::is_same_v<decltype(F), LRESULT (Class::*)(WPARAM, LPARAM)>,
                  "handler must be: LRESULT Handler(WPARAM, LPARAM)");
    AfxMessageArgs *a = static_cast<AfxMessageArgs *>(extra);
    a->result = (Self(p)->*F)(a->wParam, a->lParam);
    return TRUE;
}

template <auto F> typename AfxThunks<F>::Class *AfxThunks<F>::Self(CCmdTarget *p)
{
    static_assert(std::is_base_of_v<CCmdTarget, Class>, "handler must be a member of a command target");
    return static_cast<Class *>(p);
}

// ---------------------------------------------------------------------------------------
// Fonts and text measurement
enum : LONG { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
struct LOGFONT {
    LONG lfHeight = 0;  // negative: character height in pixels; positive: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
typedef LOGFONT *LPLOGFONT;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};
typedef TEXTMETRIC *LPTEXTMETRIC;

class CFont {
public:
    CFont() = default;
    virtual ~CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT *lpLogFont);
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName);
    int GetLogFont(LOGFONT *pLogFont) const;
    BOOL DeleteObject();
    BOOL IsValid() const { return m_bValid; }
    const QFont &GetQFont() const;
    void SetQFont(const QFont &font);
    static LOGFONT LogFontFromQFont(const QFont &font);
    static QFont QFontFromLogFont(const LOGFONT &lf);

private:
    QFont *font() const;
    mutable std::unique_ptr<QFont> m_font;
    BOOL m_bValid = FALSE;
};

// A device context for measuring text in a window's font.
class CDC {
public:
    explicit CDC(const QFont &font);
    virtual ~CDC();
    CFont *SelectObject(CFont *pFont);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString &str) const { return GetTextExtent(str, str.GetLength()); }
    BOOL GetTextExtentPoint32(LPCTSTR lpszString, int nCount, SIZE *pSize) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

private:
    std::unique_ptr<QFont> m_font;
    CFont *m_pSelected = nullptr;
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // --- The Qt side ------------------------------------------------------------------
    QWidget *GetWidget() const { return m_pWidget; }
    // Binds this object to a widget (the widget is then deleted by DestroyWindow and by
    // this object's destructor when bOwnsWidget). Fails when already bound.
    BOOL Attach(QWidget *pWidget, BOOL bOwnsWidget = FALSE);
    // Unbinds without destroying the widget. Returns the widget.
    QWidget *Detach();
    // Whether this object deletes its widget when it is destroyed (Create sets it).
    void SetOwnsWidget(BOOL bOwns) { m_bOwnsWidget = bOwns; }
    // The CWnd bound to exactly this widget, or NULL.
    static CWnd *FromWidget(const QWidget *pWidget);
    // The CWnd bound to this widget or its nearest ancestor within the same window.
    static CWnd *FromWidgetOrAncestor(const QWidget *pWidget);
    static CWnd *FromHandle(HWND hWnd);
    static CWnd *FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    static HWND HandleOf(const QWidget *pWidget) { return reinterpret_cast<HWND>(const_cast<QWidget *>(pWidget)); }
    static QWidget *WidgetOf(HWND hWnd) { return reinterpret_cast<QWidget *>(hWnd); }
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The current handle (NULL when no window); kept in step with the widget.
    HWND m_hWnd = nullptr;

    // Takes over a control made elsewhere (a dialog's template): the control's
    // notifications reflected to it, its virtual operations and message map are then
    // this object's. The previous binding comes back when this object detaches.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd *pParent);
    HWND UnsubclassWindow();

    // --- Identity and tree --------------------------------------------------------------
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd *GetDlgItem(int nID) const;
    CWnd *GetParent() const;
    CWnd *GetOwner() const;
    void SetOwner(CWnd *pOwner) { m_pOwner = pOwner; }
    CWnd *GetTopLevelParent() const;
    CWnd *GetParentOwner() const { return GetTopLevelParent(); }
    BOOL IsChild(const CWnd *pWnd) const;
    // Child windows (the nearest bound descendants), in creation (= tab) order.
    std::vector<CWnd *> GetChildWindows() const;
    CWnd *GetWindow(UINT nCmd) const;
    CWnd *GetNextDlgTabItem(CWnd *pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd *GetNextDlgGroupItem(CWnd *pWndCtl, BOOL bPrevious = FALSE) const;

    // --- State ------------------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString &rString) const;
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    CWnd *SetFocus();
    static CWnd *GetFocus();
    static CWnd *GetActiveWindow();
    static CWnd *GetForegroundWindow() { return GetActiveWindow(); }
    BOOL DestroyWindow();
    BOOL IsWindow() const { return m_pWidget != nullptr; }
    void SetRedraw(BOOL bRedraw = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    void SetForegroundWindow();
    void BringWindowToTop();

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void CenterWindow(CWnd *pAlternateOwner = nullptr);

    // The font object given by SetFont, or one this window keeps for its widget's font.
    void SetFont(CFont *pFont, BOOL bRedraw = TRUE);
    CFont *GetFont() const;
    // A device context with the window's font; give it back with ReleaseDC.
    CDC *GetDC();
    int ReleaseDC(CDC *pDC);

    // Timers: OnTimer(nIDEvent) every nElapse ms while the window exists (AfxSetTimer, so
    // a test's virtual clock drives them). Returns the timer ID, 0 without a window.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void *lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Help: the handler set with AfxSetWinHelpHandler, else AfxWinHelp (help file).
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Dialog-item helpers (also on any window with children).
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString &rString) const;
    UINT GetDlgItemInt(int nID, BOOL *lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    // User messages (WM_USER and up), handled by ON_MESSAGE entries. PostMessage queues the
    // call on the event loop; both are no-ops without a window.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Sends a command as a menu or accelerator would (WM_COMMAND with code 0).
    void SendCommand(UINT nID) { OnCommand(MAKEWPARAM(nID, 0), 0); }

    // --- Message handling ---------------------------------------------------------------
    // Runs for every key and mouse message addressed to this window or a child, from the
    // target up to the top-level window, before dialog keys and accelerators. TRUE eats it.
    virtual BOOL PreTranslateMessage(MSG *pMsg);
    // WM_COMMAND: wParam = MAKEWPARAM(id, code), lParam = the control's HWND (0 for menus).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: wParam = control id, lParam = NMHDR*.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    // A notification from this control, offered to it before its parent (reflection).
    // message is WM_COMMAND or WM_NOTIFY. TRUE: handled, the parent does not see it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);

    virtual BOOL OnHelpInfo(HELPINFO *pHelpInfo);
    virtual void OnDestroy();
    virtual void PostNcDestroy();
    virtual void OnSetFocus(CWnd *pOldWnd);
    virtual void OnKillFocus(CWnd *pNewWnd);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnClose();
    virtual void OnContextMenu(CWnd *pWnd, CPoint pos);
    virtual void OnTimer(UINT_PTR nIDEvent);
    // After ModifyStyle (GWL_STYLE) or ModifyStyleEx (GWL_EXSTYLE) changed the bits.
    virtual void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);

    // Sends a control notification of this window to its parent, after offering it to the
    // control itself (reflection).
    void NotifyParentCommand(UINT nCode);
    LRESULT NotifyParent(NMHDR *pNMHDR);

    // Asks for help as F1 does: WM_HELP for this window, passed up through parents and
    // owners until one handles it.
    BOOL SendHelp(HWND hItem = nullptr);

    // Where the key/mouse message walk starts: the object a message to pWidget goes to.
    static BOOL WalkPreTranslateTree(CWnd *pTarget, MSG *pMsg);

protected:
    virtual void OnWidgetDestroyed() {}
    // The parent given at creation (used as owner of top-level windows).
    CWnd *m_pOwner = nullptr;

private:
    friend struct AfxWndRegistry;
    friend void AfxBindAutoHandle(QWidget *, CWnd *);
    friend void AfxMakeAutoHandle(CWnd *);
    void BindWidget(QWidget *w);
    void UnbindWidget();
    void WidgetGone();

    QWidget *m_pWidget = nullptr;
    BOOL m_bOwnsWidget = FALSE;
    BOOL m_bAutoHandle = FALSE;  // made by the layer for a control; dies with the widget
    std::unique_ptr<CFont> m_pWidgetFont;  // GetFont's answer when SetFont was not called
    BOOL m_bDestroying = FALSE;
    QMetaObject::Connection m_destroyedConn;
    CWnd *m_pPrevBinding = nullptr;  // what SubclassWindow replaced
};

// Widgets of the layer whose window text is not simply their Qt text (an edit notifies
// also when code sets the same text again) implement this beside their Qt base.
class AfxTextWidget {
public:
    virtual ~AfxTextWidget() = default;
    virtual void AfxSetText(const QString &text) = 0;
    virtual QString AfxText() const = 0;
};

// The window text of a widget as the layer sees it (AfxTextWidget first, then the Qt
// text of the usual widget kinds; the title of a window).
void AfxSetWidgetText(QWidget *w, const QString &text);
QString AfxGetWidgetText(const QWidget *w);

// The controls of pCtl's group in its dialog (from the WS_GROUP control at or before it to
// the control before the next WS_GROUP), in tab order.
std::vector<CWnd *> AfxGetDialogGroup(CWnd *pCtl);
// Every control of a dialog in tab order, descending into child windows that hold
// controls (WS_EX_CONTROLPARENT: property pages).
std::vector<CWnd *> AfxGetDialogControls(const CWnd *pDialog);
// True while DestroyWindow runs for w's window: controls then send no notifications.
bool AfxIsWindowBeingDestroyed(const QWidget *w);

// Control ID and styles live with the widget so that any handle bound to it sees them.
void AfxSetWidgetCtrlID(QWidget *w, int nID);
int AfxGetWidgetCtrlID(const QWidget *w);
void AfxSetWidgetStyle(QWidget *w, DWORD dwStyle, DWORD dwExStyle);
DWORD AfxGetWidgetStyle(const QWidget *w);
DWORD AfxGetWidgetExStyle(const QWidget *w);

// Binds a widget that the layer made for a control to a handle object that the widget
// owns (deleted with the widget). Subclassing objects may replace it for a while.
void AfxBindAutoHandle(QWidget *w, CWnd *pHandle);
// The same for an object already bound to its widget (made with its own Create): from now
// on the widget owns it.
void AfxMakeAutoHandle(CWnd *pHandle);

// The window a modal loop runs for now (the innermost), or NULL.
CWnd *AfxGetModalWindow();
// Pushed and popped by modal loops (dialogs, sheets, message boxes of the layer).
void AfxPushModalWindow(CWnd *pWnd);
void AfxPopModalWindow(CWnd *pWnd);

// Installs (once) the application-wide filter that turns Qt key and mouse events into
// MSG records and runs PreTranslateMessage on them. Called by every CWnd constructor.
void AfxInstallMessageFilter();

// Context help for a widget (the caption's help button, then a click on it): WM_HELP to the
// window of the widget, passed up through parents and owners.
void AfxContextHelpAt(QWidget *w);

// WinHelp: the application may supply a handler; without one, CWnd::WinHelp calls
// AfxWinHelp (which a test recorder records).
typedef void (*AFX_WINHELP_HANDLER)(CWnd *pWnd, DWORD_PTR dwData, UINT nCmd);
void AfxSetWinHelpHandler(AFX_WINHELP_HANDLER pfn);
AFX_WINHELP_HANDLER AfxGetWinHelpHandler();

// Window functions on handles, for code written against handles.
BOOL IsWindow(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);

// GetWindow commands
enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
