// Menus, context menus, accelerator tables and toolbar button lists, read from the MENU,
// ACCELERATORS and TOOLBAR resources of the current resource library.
//
// A menu is a tree of entries. A popup (sub-menu) may hang in several menus at once: the
// tree view lends a sub-menu of the main menu to its context menu. Popups are therefore
// shared, and removing or deleting an entry, or destroying a menu, only lets go of the
// popup; it lives on as long as any menu still holds it.
#pragma once

#include "afxfwd.h"
#include "afxstr.h"
#include "afxtypes.h"

#include <QKeySequence>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

struct AfxMenuNode;
typedef AfxMenuNode *HMENU;

// Menu flags (the usual values).
enum : UINT {
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_BYCOMMAND = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020,
    MF_MENUBREAK = 0x0040,
    MF_OWNERDRAW = 0x0100,
    MF_SEPARATOR = 0x0800,
    MF_BYPOSITION = 0x0400,
    MFT_RADIOCHECK = 0x0200,
    MF_DEFAULT = 0x1000,
};

// TrackPopupMenu flags.
enum : UINT {
    TPM_LEFTALIGN = 0x0000,
    TPM_LEFTBUTTON = 0x0000,
    TPM_RIGHTBUTTON = 0x0002,
    TPM_CENTERALIGN = 0x0004,
    TPM_RIGHTALIGN = 0x0008,
    TPM_NONOTIFY = 0x0080,
    TPM_RETURNCMD = 0x0100,
};

// One entry of a menu. A popup entry has no command ID (GetMenuItemID gives -1).
struct AfxMenuEntry {
    UINT id = 0;
    UINT flags = 0;              // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MFT_RADIOCHECK
    CString text;                // with '&' mnemonics and "\t" before the shortcut
    std::shared_ptr<AfxMenuNode> popup;
};

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    HMENU m_hMenu = nullptr;

    // Creation. LoadMenu reads MENU resource nID; FALSE when it is missing or malformed
    // (the reason is in AfxGetLastMenuError()).
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuText(const QByteArray &script);   // the same from resource text
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu *FromHandle(HMENU hMenu);

    // Structure.
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;                 // (UINT)-1 for a popup, 0 for a separator
    CMenu *GetSubMenu(int nPos) const;                  // NULL when the entry is no popup
    int GetMenuString(UINT nIDItem, CString &text, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR buf, int nMaxCount, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;     // (UINT)-1 when there is no such entry

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR text = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);   // previous state or (UINT)-1
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);      // previous state or (UINT)-1
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);

    // Shows the menu as a context menu at screen point (x, y). The update-UI pass of the
    // owner runs first. With TPM_RETURNCMD the chosen command is returned and not sent;
    // otherwise it is sent to pWnd as WM_COMMAND and TRUE returned when one was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, const void *lpRect = nullptr);

    // The entries (for the frame's menu bar, update-UI and tests).
    std::vector<AfxMenuEntry> *Entries() const;

private:
    std::shared_ptr<AfxMenuNode> m_owned;   // set when this object owns the menu it shows
};

struct AfxMenuNode {
    std::vector<AfxMenuEntry> entries;
    std::unique_ptr<CMenu> wrapper;        // the object FromHandle/GetSubMenu hand out
    AfxMenuNode();
    ~AfxMenuNode();
};

// Why the last LoadMenu / LoadAccelTable / toolbar load failed ("" after a success).
CString AfxGetLastMenuError();

// Builds Qt menu actions for a menu's entries (recursively). Each command action triggers
// onCommand(id). Enabled/checked states are taken from the entries' flags.
void AfxFillQMenu(QMenu *qmenu, HMENU hMenu, const std::function<void(UINT)> &onCommand);

// Test seam: when set, TrackPopupMenu does not show anything but asks the hook which
// command the user chooses (0 = the menu is dismissed). The hook sees the menu after the
// update-UI pass, so it can read enabled and checked states.
typedef std::function<UINT(CMenu *menu)> AfxPopupMenuHook;
void AfxSetPopupMenuHook(AfxPopupMenuHook hook);
bool AfxHasPopupMenuHook();

// Update-UI of a menu's command entries before it opens: installed by the frame module
// (the CCmdUI pass), so menus do not depend on the frame classes.
typedef std::function<void(CMenu *menu, CWnd *owner)> AfxMenuUpdateFn;
void AfxSetMenuUpdateFn(AfxMenuUpdateFn fn);
void AfxUpdateMenuCommands(CMenu *menu, CWnd *owner);
// How a chosen popup command is delivered to its window (installed by the frame module).
// Returns the function it replaces.
typedef std::function<void(CWnd *wnd, UINT id)> AfxMenuCommandFn;
AfxMenuCommandFn AfxSetMenuCommandFn(AfxMenuCommandFn fn);

// ---------------------------------------------------------------------------------------
// Accelerator tables.
enum : BYTE {
    FVIRTKEY = 0x01,
    FNOINVERT = 0x02,
    FSHIFT = 0x04,
    FCONTROL = 0x08,
    FALT = 0x10,
};

struct ACCEL {
    BYTE fVirt = 0;   // FVIRTKEY | FSHIFT | FCONTROL | FALT
    WORD key = 0;     // virtual-key code with FVIRTKEY, else the character
    WORD cmd = 0;
};

struct AfxAccelTable {
    std::vector<ACCEL> entries;
};
typedef AfxAccelTable *HACCEL;

// Reads ACCELERATORS resource nID; NULL when missing or malformed. The table lives until
// the end of the program (tables are shared by everyone who loads the same number).
HACCEL AfxLoadAccelTable(UINT nID);
bool AfxParseAccelerators(const QByteArray &script, AfxAccelTable &out, CString &error);
// The command of the first entry that matches a key-down of virtual key vk with the given
// modifier state (character entries match the character typed); 0 when none does.
UINT AfxFindAccelerator(HACCEL table, UINT vk, bool shift, bool ctrl, bool alt, UINT ch = 0);
// A readable shortcut for a table entry, for menus ("Ctrl+O", "Del", "F5").
QKeySequence AfxAccelKeySequence(const ACCEL &a);

// ---------------------------------------------------------------------------------------
// Toolbar resources: button command IDs in order, 0 for a separator.
struct AfxToolbarResource {
    int cx = 16, cy = 15;
    std::vector<UINT> buttons;
};
bool AfxLoadToolbarResource(UINT nID, AfxToolbarResource &out);
bool AfxParseToolbar(const QByteArray &script, AfxToolbarResource &out, CString &error);

// Menu scripts: parses MENU text into a menu tree. FALSE with a message on bad input.
bool AfxParseMenu(const QByteArray &script, std::shared_ptr<AfxMenuNode> &out, CString &error);
