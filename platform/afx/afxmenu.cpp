// Menus, accelerator tables and toolbar resources.
#include "afxmenu.h"
#include "afxrc.h"
#include "afxres.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QString>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace {

// Every live menu tree node, so that handles coming back from callers can be checked.
// Kept for the whole run (never destroyed), so that menus living in static objects can
// still let go of their nodes at exit.
std::unordered_set<AfxMenuNode *> &liveNodes()
{
    // The set is allocated on the heap and never freed, so destructors of static menu objects that
    // run at exit can still erase their nodes from it.
    static auto *s = new std::unordered_set<AfxMenuNode *>;
    return *s;
}

// Holds the message from the most recent failed menu, accelerator or toolbar load. Each successful
// load empties it, and AfxGetLastMenuError returns a copy.
CString &lastError()
{
    static CString s;
    return s;
}

// When set, TrackPopupMenu calls this instead of showing a real menu. Its return value is taken as
// the chosen command, and 0 means nothing was chosen.
AfxPopupMenuHook &popupHook()
{
    static AfxPopupMenuHook h;
    return h;
}

// Called through AfxUpdateMenuCommands just before a popup is tracked, so the owner can enable,
// gray or check entries first. When empty, no update happens.
AfxMenuUpdateFn &menuUpdateFn()
{
    static AfxMenuUpdateFn f;
    return f;
}

// Receives the owner window and the command when TrackPopupMenu gets a nonzero choice without
// TPM_RETURNCMD. AfxSetMenuCommandFn swaps it and hands back the previous one.
AfxMenuCommandFn &menuCommandFn()
{
    static AfxMenuCommandFn f;
    return f;
}

// Declared ahead of its definition because makeEntry needs to turn a popup handle back into shared
// ownership.
std::shared_ptr<AfxMenuNode> sharedFromHandle(HMENU h);

using Token = AfxRcToken;

// A token stream with one token of look-ahead.
class MenuParser {
public:
    explicit MenuParser(const QByteArray &src) : m_lex(src) {}

    // A token is read into the buffer only when none is waiting, so repeated peeks return the same
    // token. A lexer failure stores "line N: message" in error and returns false.
    bool peek(Token &t)
    {
        if (!m_have) {
            std::string err;
            if (!m_lex.Next(m_tok, err)) {
                error.Format("line %d: %s", m_tok.line, err.c_str());
                return false;
            }
            m_have = true;
        }
        t = m_tok;
        return true;
    }
    // Clearing m_have consumes the buffered token, so the next peek reads a fresh one from the
    // lexer.
    bool take(Token &t)
    {
        if (!peek(t)) return false;
        m_have = false;
        return true;
    }
    bool isBegin(const Token &t) const { return t.IsBegin(); }
    bool isEnd(const Token &t) const { return t.IsEnd(); }
    bool fail(const Token &t, const char *what)
    {
        if (error.IsEmpty()) {
            if (t.kind == Token::End)
                error.Format("line %d: %s expected, end of text found", t.line, what);
            else
                error.Format("line %d: %s expected, \"%s\" found", t.line, what, t.text.c_str());
        }
        return false;
    }
    bool expectBegin()
    {
        Token t;
        if (!take(t)) return false;
        return isBegin(t) ? true : fail(t, "BEGIN");
    }
    // Skips an optional comma.
    bool comma()
    {
        Token t;
        if (!peek(t)) return false;
        if (t.kind == Token::Comma) take(t);
        return true;
    }
    // A numeric value: a number or a known symbol.
    bool value(long long &v, const char *what);
    // The header "<id> <KIND> ..." up to the options that follow on the same statement.
    bool header(const char *kind)
    {
        Token t;
        if (!take(t)) return false;
        if (t.kind != Token::Number && t.kind != Token::Word) return fail(t, "resource number");
        if (!take(t)) return false;
        if (t.kind != Token::Word || t.text != kind) return fail(t, kind);
        return true;
    }

    // Holds the first error text. The parse functions copy it out after any false return.
    CString error;

private:
    AfxRcLexer m_lex;
    Token m_tok;
    bool m_have = false;
};

// Number tokens are used as they are, and words are resolved through AfxRcLookupSymbol. An unknown
// word gets its own message naming the symbol, and any other token gets the generic "expected"
// message.
bool MenuParser::value(long long &v, const char *what)
{
    Token t;
    if (!take(t)) return false;
    if (t.kind == Token::Number) { v = t.value; return true; }
    if (t.kind == Token::Word) {
        if (AfxRcLookupSymbol(t.text, v)) return true;
        error.Format("line %d: unknown symbol \"%s\" for %s", t.line, t.text.c_str(), what);
        return false;
    }
    return fail(t, what);
}

// Menu entry options after the ID: CHECKED, GRAYED, INACTIVE, MENUBREAK, MENUBARBREAK, HELP.
bool menuOptions(MenuParser &p, UINT &flags)
{
    for (;;) {
        Token t;
        if (!p.peek(t)) return false;
        // Separators between options are skipped, so "CHECKED | GRAYED" and "CHECKED, GRAYED" both
        // set both flags.
        if (t.kind == Token::Comma || t.kind == Token::Bar) { p.take(t); continue; }
        if (t.kind != Token::Word) return true;
        if (t.text == "CHECKED") flags |= MF_CHECKED;
        else if (t.text == "GRAYED") flags |= MF_GRAYED;
        else if (t.text == "INACTIVE") flags |= MF_DISABLED;
        else if (t.text == "MENUBREAK") flags |= MF_MENUBREAK;
        else if (t.text == "MENUBARBREAK") flags |= MF_MENUBARBREAK;
        else if (t.text == "HELP") {}
        else return true;   // the next statement
        p.take(t);
    }
}

// Parses BEGIN ... END into node.entries and recurses with depth + 1 for each POPUP. An entry is
// appended only after it has parsed completely. On failure the node is left partly filled, and
// AfxParseMenu then discards the whole tree.
bool menuBody(MenuParser &p, AfxMenuNode &node, int depth)
{
    // The top-level body is depth 0, so the limit allows 16 levels of nested popups and the 17th
    // fails. This bounds the recursion for any input.
    if (depth > 16) { p.error = "menus nested too deeply"; return false; }
    if (!p.expectBegin()) return false;
    for (;;) {
        Token t;
        if (!p.take(t)) return false;
        if (p.isEnd(t)) return true;
        if (t.kind != Token::Word) return p.fail(t, "MENUITEM, POPUP or END");
        AfxMenuEntry e;
        if (t.text == "MENUITEM") {
            Token s;
            if (!p.peek(s)) return false;
            // SEPARATOR is only peeked at, so that in the other branch the same token can be taken
            // as the entry text.
            if (s.kind == Token::Word && s.text == "SEPARATOR") {
                p.take(s);
                e.flags = MF_SEPARATOR;
            } else {
                if (!p.take(s)) return false;
                if (s.kind != Token::String) return p.fail(s, "entry text");
                e.text = CString(s.text);
                if (!p.comma()) return false;
                long long id = 0;
                if (!p.value(id, "command ID")) return false;
                // IDs must fit in 16 bits (0 to 65535). Unlike accelerators and toolbar buttons, a
                // menu item may have ID 0.
                if (id < 0 || id > 0xFFFF) {
                    p.error.Format("line %d: command ID %lld out of range", s.line, id);
                    return false;
                }
                e.id = UINT(id);
                if (!menuOptions(p, e.flags)) return false;
            }
        } else if (t.text == "POPUP") {
            Token s;
            if (!p.take(s)) return false;
            if (s.kind != Token::String) return p.fail(s, "popup text");
            e.text = CString(s.text);
            e.flags = MF_POPUP;
            if (!menuOptions(p, e.flags)) return false;
            // The popup node is not tracked here. LoadMenuText passes the finished tree to track,
            // which registers every nested node.
            e.popup = std::make_shared<AfxMenuNode>();
            if (!menuBody(p, *e.popup, depth + 1)) return false;
        } else {
            return p.fail(t, "MENUITEM, POPUP or END");
        }
        node.entries.push_back(std::move(e));
    }
}

// Entry lookup by command (searching popups too) or by position.
struct EntryRef {
    AfxMenuNode *node = nullptr;
    size_t index = 0;
    AfxMenuEntry *entry() const { return node ? &node->entries[index] : nullptr; }
};

// With MF_BYPOSITION only this node is indexed, with no descent into popups. Otherwise this node's
// command entries are scanned first, skipping popups and separators, and then popups are searched
// depth-first. A top-level match therefore wins over one in a submenu. A result with a null node
// means not found, for example position 3 in a two-entry menu.
EntryRef findEntry(AfxMenuNode *node, UINT item, UINT flags, int depth = 0)
{
    if (!node || depth > 32) return {};
    if (flags & MF_BYPOSITION) {
        if (item < node->entries.size()) return {node, item};
        return {};
    }
    for (size_t i = 0; i < node->entries.size(); ++i) {
        AfxMenuEntry &e = node->entries[i];
        if (!(e.flags & (MF_POPUP | MF_SEPARATOR)) && e.id == item) return {node, i};
    }
    for (auto &e : node->entries) {
        if (e.popup) {
            EntryRef r = findEntry(e.popup.get(), item, flags, depth + 1);
            if (r.node) return r;
        }
    }
    return {};
}

// Fills an entry from the InsertMenu-style arguments.
bool makeEntry(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text, AfxMenuEntry &e)
{
    e.flags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MFT_RADIOCHECK |
                        MF_MENUBREAK | MF_MENUBARBREAK | MF_DEFAULT);
    if (nFlags & MF_SEPARATOR) {
        e.flags = MF_SEPARATOR;
        return true;
    }
    e.text = text ? text : "";
    if (nFlags & MF_POPUP) {
        e.popup = sharedFromHandle(reinterpret_cast<HMENU>(nIDNewItem));
        if (!e.popup) return false;
        e.id = 0;
    } else {
        e.id = UINT(nIDNewItem);
    }
    return true;
}

// Returns true when target is from itself or is nested anywhere below it, searching 32 levels
// deep. InsertMenu and ModifyMenu use it to refuse a popup that would contain the menu it is added
// to.
bool reaches(AfxMenuNode *from, AfxMenuNode *target, int depth = 0)
{
    if (from == target) return true;
    if (!from || depth > 32) return false;
    for (auto &e : from->entries)
        if (e.popup && reaches(e.popup.get(), target, depth + 1)) return true;
    return false;
}

// Keeps a weak reference per node, so that a handle can be turned back into shared ownership.
std::map<AfxMenuNode *, std::weak_ptr<AfxMenuNode>> &weakNodes()
{
    static auto *m = new std::map<AfxMenuNode *, std::weak_ptr<AfxMenuNode>>;
    return *m;
}

// Registers n and, recursively to depth 32, every popup under it. This lets sharedFromHandle
// recover shared ownership for any node of a loaded tree. It returns n so callers can assign the
// result directly.
std::shared_ptr<AfxMenuNode> track(std::shared_ptr<AfxMenuNode> n, int depth = 0)
{
    if (n && depth < 32) {
        weakNodes()[n.get()] = n;
        for (auto &e : n->entries)
            if (e.popup) track(e.popup, depth + 1);
    }
    return n;
}

// A handle is accepted only if it is in the live set and has a weak entry that still locks. Nodes
// never passed through track, or already destroyed, yield null.
std::shared_ptr<AfxMenuNode> sharedFromHandle(HMENU h)
{
    if (!h || !liveNodes().count(h)) return nullptr;
    auto it = weakNodes().find(h);
    return it == weakNodes().end() ? nullptr : it->second.lock();
}

} // namespace

// The constructor and destructor keep the live set exact for every node, however it was created.
// That set is what every handle check consults.
AfxMenuNode::AfxMenuNode() { liveNodes().insert(this); }
AfxMenuNode::~AfxMenuNode()
{
    liveNodes().erase(this);
    weakNodes().erase(this);
}

CString AfxGetLastMenuError() { return lastError(); }

// ---- CMenu ------------------------------------------------------------------------------
CMenu::CMenu() = default;

// Drops this object's share of ownership. The node itself is freed only when no other menu entry,
// attached CMenu or tracked popup still holds it.
CMenu::~CMenu()
{
    DestroyMenu();
}

// Any previous menu is released first. The new empty node is tracked, and its address becomes the
// handle. It returns TRUE in every case.
BOOL CMenu::CreateMenu()
{
    DestroyMenu();
    m_owned = track(std::make_shared<AfxMenuNode>());
    m_hMenu = m_owned.get();
    return TRUE;
}

// Menu bars and popups use the same node type, so creating a popup is just creating a menu.
BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

// The script is parsed before the current menu is destroyed. A failed parse therefore leaves the
// old menu in place and only sets the last error.
BOOL CMenu::LoadMenuText(const QByteArray &script)
{
    std::shared_ptr<AfxMenuNode> node;
    CString error;
    if (!AfxParseMenu(script, node, error)) {
        lastError() = error;
        return FALSE;
    }
    DestroyMenu();
    m_owned = track(node);
    m_hMenu = m_owned.get();
    lastError().Empty();
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    QByteArray bytes = AfxLoadResourceBytes("MENU", nIDResource);
    if (bytes.isEmpty()) {
        lastError().Format("menu %u is not in the resource file", nIDResource);
        return FALSE;
    }
    if (!LoadMenuText(bytes)) {
        // The message is copied first because Format rewrites lastError(), which would otherwise
        // be both the target and an argument.
        CString e = lastError();
        lastError().Format("menu %u: %s", nIDResource, e.GetString());
        return FALSE;
    }
    return TRUE;
}

// Returns TRUE only if a handle was held. Clearing the handle and resetting ownership together
// keeps the two from disagreeing.
BOOL CMenu::DestroyMenu()
{
    BOOL had = m_hMenu != nullptr;
    m_hMenu = nullptr;
    m_owned.reset();
    return had;
}

// Only handles that sharedFromHandle can resolve are accepted, and on failure the current menu is
// kept. Attaching a handle another CMenu owns makes both co-owners, so the node lives until both
// let go.
BOOL CMenu::Attach(HMENU hMenu)
{
    auto shared = sharedFromHandle(hMenu);
    if (!shared) return FALSE;
    DestroyMenu();
    m_owned = shared;
    m_hMenu = hMenu;
    return TRUE;
}

// Ownership is dropped along with the handle. The returned handle stays usable only while
// something else still owns the node.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_owned.reset();
    return h;
}

// One wrapper per node is created lazily and stored in the node itself, so repeated calls return
// the same pointer. Its m_owned is empty, so destroying the wrapper never frees the node, and the
// wrapper lasts as long as the node.
CMenu *CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu || !liveNodes().count(hMenu)) return nullptr;
    if (!hMenu->wrapper) {
        hMenu->wrapper = std::make_unique<CMenu>();
        hMenu->wrapper->m_hMenu = hMenu;   // not owning: the node owns its wrapper
    }
    return hMenu->wrapper.get();
}

// Returns null when no handle is held or the node is no longer live. Every query and edit method
// treats that as failure.
std::vector<AfxMenuEntry> *CMenu::Entries() const
{
    return m_hMenu && liveNodes().count(m_hMenu) ? &m_hMenu->entries : nullptr;
}

int CMenu::GetMenuItemCount() const
{
    auto *e = Entries();
    return e ? int(e->size()) : -1;
}

// Returns UINT(-1) for a popup entry or a position out of range, 0 for a separator, and otherwise
// the command ID.
UINT CMenu::GetMenuItemID(int nPos) const
{
    auto *e = Entries();
    if (!e || nPos < 0 || size_t(nPos) >= e->size()) return UINT(-1);
    const AfxMenuEntry &x = (*e)[size_t(nPos)];
    if (x.flags & MF_POPUP) return UINT(-1);
    if (x.flags & MF_SEPARATOR) return 0;
    return x.id;
}

// The returned CMenu is the node's own non-owning wrapper, so callers must not delete it.
CMenu *CMenu::GetSubMenu(int nPos) const
{
    auto *e = Entries();
    if (!e || nPos < 0 || size_t(nPos) >= e->size()) return nullptr;
    const AfxMenuEntry &x = (*e)[size_t(nPos)];
    return x.popup ? FromHandle(x.popup.get()) : nullptr;
}

// Returns the length of the text, or 0 with the text emptied when the entry is not found. With
// MF_BYPOSITION only the top-level entries are indexed.
int CMenu::GetMenuString(UINT nIDItem, CString &text, UINT nFlags) const
{
    EntryRef r = findEntry(m_hMenu && liveNodes().count(m_hMenu) ? m_hMenu : nullptr, nIDItem, nFlags);
    if (!r.node) { text.Empty(); return 0; }
    text = r.entry()->text;
    return text.GetLength();
}

// With a null buffer or a non-positive size, it returns the full length and copies nothing.
// Otherwise at most nMaxCount-1 characters are copied, plus a terminator. For example, "Open" with
// nMaxCount 3 copies "Op" and returns 2.
int CMenu::GetMenuString(UINT nIDItem, LPTSTR buf, int nMaxCount, UINT nFlags) const
{
    CString s;
    int n = GetMenuString(nIDItem, s, nFlags);
    if (!buf || nMaxCount <= 0) return n;
    int copy = std::min(n, nMaxCount - 1);
    std::memcpy(buf, s.GetString(), size_t(copy));
    buf[copy] = 0;
    return copy;
}

// For a popup, the number of its entries goes in bits 8 and up and the entry's low flag byte in
// bits 0 to 7. A popup with 5 entries gives 0x500 ORed with those flags. It returns UINT(-1) when
// nothing is found.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    EntryRef r = findEntry(Entries() ? m_hMenu : nullptr, nID, nFlags);
    if (!r.node) return UINT(-1);
    const AfxMenuEntry &e = *r.entry();
    if (e.popup) return (UINT(e.popup->entries.size()) << 8) | (e.flags & 0xFF);
    return e.flags;
}

// Appending is an insert by position at the current size.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    auto *v = Entries();
    if (!v) return FALSE;
    return InsertMenu(UINT(v->size()), nFlags | MF_BYPOSITION, nIDNewItem, text);
}

// By position, the index is clamped, so any value past the end appends. By command, the new entry
// goes just before the found entry, inside whichever nested node holds it, and the call fails if
// no entry has that ID. A popup that would contain this menu is refused.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    auto *v = Entries();
    if (!v) return FALSE;
    AfxMenuEntry e;
    if (!makeEntry(nFlags, nIDNewItem, text, e)) return FALSE;
    if (e.popup && reaches(e.popup.get(), m_hMenu)) return FALSE;   // a menu cannot hold itself
    AfxMenuNode *node = m_hMenu;
    size_t at = v->size();
    if (nFlags & MF_BYPOSITION) {
        at = std::min<size_t>(nPosition, v->size());
    } else {
        EntryRef r = findEntry(m_hMenu, nPosition, MF_BYCOMMAND);
        if (!r.node) return FALSE;
        node = r.node;
        at = r.index;
    }
    // This insert invalidates any EntryRef entry pointers into the node.
    node->entries.insert(node->entries.begin() + ptrdiff_t(at), std::move(e));
    return TRUE;
}

// The whole entry is replaced. Flags not given in nFlags are cleared, and a popup the entry held
// before is released. The same cycle check as InsertMenu applies.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    EntryRef r = findEntry(Entries() ? m_hMenu : nullptr, nPosition, nFlags);
    if (!r.node) return FALSE;
    AfxMenuEntry e;
    if (!makeEntry(nFlags, nIDNewItem, text, e)) return FALSE;
    if (e.popup && reaches(e.popup.get(), m_hMenu)) return FALSE;
    *r.entry() = std::move(e);
    return TRUE;
}

// By position, only the top-level entries can be removed. By command, the entry is erased from
// whichever nested node holds it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    EntryRef r = findEntry(Entries() ? m_hMenu : nullptr, nPosition, nFlags);
    if (!r.node) return FALSE;
    // The popup of the entry, if any, is only let go: another menu may still show it.
    r.node->entries.erase(r.node->entries.begin() + ptrdiff_t(r.index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    // A popup lent by another menu must survive, so deleting is the same as removing:
    // the popup goes away only when the last menu holding it does.
    return RemoveMenu(nPosition, nFlags);
}

// nEnable serves both as the lookup mode (MF_BYPOSITION) and as the new gray and disabled bits. It
// returns the previous bits, or UINT(-1) when the entry is not found.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    EntryRef r = findEntry(Entries() ? m_hMenu : nullptr, nIDEnableItem, nEnable);
    if (!r.node) return UINT(-1);
    AfxMenuEntry &e = *r.entry();
    UINT prev = e.flags & (MF_GRAYED | MF_DISABLED);
    e.flags = (e.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return prev;
}

// Checking or unchecking also clears any radio mark, so the entry falls back to a plain check.
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    EntryRef r = findEntry(Entries() ? m_hMenu : nullptr, nIDCheckItem, nCheck);
    if (!r.node) return UINT(-1);
    AfxMenuEntry &e = *r.entry();
    UINT prev = e.flags & MF_CHECKED;
    e.flags = (e.flags & ~UINT(MF_CHECKED | MFT_RADIOCHECK)) | (nCheck & MF_CHECKED);
    return prev;
}

// Only the top-level entries are searched, never popups. In the range, every item is unchecked,
// then the target gets a check and a radio mark. For example, with IDs 100 to 102 and item 101,
// entries 100 and 102 are cleared and 101 is marked. It returns TRUE only if the item was in
// range.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    auto *v = Entries();
    if (!v) return FALSE;
    BOOL found = FALSE;
    if (nFlags & MF_BYPOSITION) {
        // The position range is also capped at the entry count, so an nIDLast past the end does no
        // harm.
        for (UINT i = nIDFirst; i <= nIDLast && i < v->size(); ++i) {
            AfxMenuEntry &e = (*v)[i];
            if (e.flags & (MF_POPUP | MF_SEPARATOR)) continue;
            e.flags &= ~UINT(MF_CHECKED | MFT_RADIOCHECK);
            if (i == nIDItem) { e.flags |= MF_CHECKED | MFT_RADIOCHECK; found = TRUE; }
        }
        return found;
    }
    for (AfxMenuEntry &e : *v) {
        if ((e.flags & (MF_POPUP | MF_SEPARATOR)) || e.id < nIDFirst || e.id > nIDLast) continue;
        e.flags &= ~UINT(MF_CHECKED | MFT_RADIOCHECK);
        if (e.id == nIDItem) { e.flags |= MF_CHECKED | MFT_RADIOCHECK; found = TRUE; }
    }
    return found;
}

// The steps run in order: the update callback, then the choice (by hook, headless dismissal or
// modal QMenu), then the result. With TPM_RETURNCMD the command is returned without dispatch.
// Otherwise it is sent to the command callback, and TRUE means something was chosen.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, const void *)
{
    if (!Entries()) return FALSE;
    // Keep the menu alive while it is shown, whatever the owner does with it meanwhile.
    std::shared_ptr<AfxMenuNode> keep = sharedFromHandle(m_hMenu);
    AfxUpdateMenuCommands(this, pWnd);
    UINT chosen = 0;
    if (popupHook()) {
        chosen = popupHook()(this);
    } else if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal") {
        // Nobody can choose from a menu without a display (a test without a menu script):
        // the menu is dismissed instead of waiting for ever.
        qWarning("TrackPopupMenu: no display and no popup-menu script; the menu is dismissed");
    } else {
        QMenu qmenu;
        // Capturing chosen by reference works because exec is modal and returns before chosen goes
        // out of scope.
        AfxFillQMenu(&qmenu, m_hMenu, [&chosen](UINT id) { chosen = id; });
        qmenu.exec(QPoint(x, y));
    }
    // The command ID is returned in the BOOL, and 0 means dismissed.
    if (nFlags & TPM_RETURNCMD) return BOOL(chosen);
    if (chosen == 0) return FALSE;
    if (menuCommandFn()) menuCommandFn()(pWnd, chosen);
    return TRUE;
}

void AfxSetPopupMenuHook(AfxPopupMenuHook hook) { popupHook() = std::move(hook); }
bool AfxHasPopupMenuHook() { return bool(popupHook()); }
void AfxSetMenuUpdateFn(AfxMenuUpdateFn fn) { menuUpdateFn() = std::move(fn); }
// The previous callback is returned so a caller can put it back afterwards.
AfxMenuCommandFn AfxSetMenuCommandFn(AfxMenuCommandFn fn) { return std::exchange(menuCommandFn(), std::move(fn)); }
void AfxUpdateMenuCommands(CMenu *menu, CWnd *owner)
{
    if (menuUpdateFn()) menuUpdateFn()(menu, owner);
}

// Clears qmenu, then mirrors the node's entries, recursing into popups as submenus that qmenu
// owns. Each action's triggered signal calls onCommand with that entry's ID. The lambda holds its
// own copy of onCommand, so it remains valid after the caller's function object is gone.
void AfxFillQMenu(QMenu *qmenu, HMENU hMenu, const std::function<void(UINT)> &onCommand)
{
    if (!hMenu || !liveNodes().count(hMenu)) return;
    qmenu->clear();
    for (const AfxMenuEntry &e : hMenu->entries) {
        if (e.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString text = e.text.ToQString();
        QString shortcut;
        // Text after the first tab is shortcut text, for example "&Open\tCtrl+O" gives "&Open" and
        // "Ctrl+O". Only popup titles drop it; action labels join it back after a tab.
        int tab = text.indexOf('\t');
        if (tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        if (e.popup) {
            QMenu *sub = qmenu->addMenu(text);
            AfxFillQMenu(sub, e.popup.get(), onCommand);
            sub->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QAction *a = qmenu->addAction(shortcut.isEmpty() ? text : text + '\t' + shortcut);
        a->setData(e.id);
        a->setEnabled(!(e.flags & (MF_GRAYED | MF_DISABLED)));
        // Only checked entries are made checkable, so unchecked entries show no check box.
        if (e.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        UINT id = e.id;
        QObject::connect(a, &QAction::triggered, qmenu, [onCommand, id] { if (onCommand) onCommand(id); });
    }
}

// Expects "<id> MENU", any option words, one BEGIN ... END body and then the end of text. out is
// assigned only on success. The tree is not tracked here; LoadMenuText does that.
bool AfxParseMenu(const QByteArray &script, std::shared_ptr<AfxMenuNode> &out, CString &error)
{
    MenuParser p(script);
    auto node = std::make_shared<AfxMenuNode>();
    if (!p.header("MENU")) { error = p.error; return false; }
    // Optional memory options (DISCARDABLE etc.) before BEGIN.
    for (;;) {
        Token t;
        if (!p.peek(t)) { error = p.error; return false; }
        // Every word before BEGIN, such as DISCARDABLE, is consumed and ignored.
        if (t.kind == Token::Word && !p.isBegin(t)) { p.take(t); continue; }
        break;
    }
    if (!menuBody(p, *node, 0)) { error = p.error; return false; }
    Token t;
    if (!p.take(t)) { error = p.error; return false; }
    // Any text after the closing END is rejected, so a stray second resource in the same script
    // fails.
    if (t.kind != Token::End) { p.fail(t, "end of text"); error = p.error; return false; }
    out = node;
    return true;
}

// ---- accelerators -------------------------------------------------------------------------
namespace {

// The name-to-code table is built once on first use. The loops give VK_F1 to VK_F24 as 0x70 to
// 0x87 (0x6F + 1 up to 0x6F + 24), and VK_NUMPAD0 to VK_NUMPAD9 as 0x60 to 0x69.
const std::map<std::string, WORD> &virtualKeys()
{
    static const std::map<std::string, WORD> m = [] {
        std::map<std::string, WORD> k = {
            {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B},
            {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23},
            {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26}, {"VK_RIGHT", 0x27},
            {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_HELP", 0x2F},
            {"VK_ADD", 0x6B}, {"VK_SUBTRACT", 0x6D}, {"VK_MULTIPLY", 0x6A}, {"VK_DIVIDE", 0x6F},
        };
        for (int i = 1; i <= 24; ++i) k["VK_F" + std::to_string(i)] = WORD(0x6F + i);
        for (int i = 0; i <= 9; ++i) k["VK_NUMPAD" + std::to_string(i)] = WORD(0x60 + i);
        return k;
    }();
    return m;
}

} // namespace

// Each line is "key, command" followed by options. A key is a one-character string, "^" plus a
// letter, a VK_ name (which sets FVIRTKEY) or a number. out is cleared first, and after a failure
// it may hold the lines parsed before the error.
bool AfxParseAccelerators(const QByteArray &script, AfxAccelTable &out, CString &error)
{
    MenuParser p(script);
    out.entries.clear();
    if (!p.header("ACCELERATORS")) { error = p.error; return false; }
    for (;;) {
        Token t;
        if (!p.peek(t)) { error = p.error; return false; }
        if (t.kind == Token::Word && !p.isBegin(t)) { p.take(t); continue; }
        break;
    }
    if (!p.expectBegin()) { error = p.error; return false; }
    for (;;) {
        Token key;
        if (!p.take(key)) { error = p.error; return false; }
        if (p.isEnd(key)) break;
        ACCEL a;
        bool isChar = false;
        int charCode = 0;
        if (key.kind == Token::String) {
            if (key.text.size() == 2 && key.text[0] == '^' && std::isalpha(static_cast<unsigned char>(key.text[1]))) {
                // Upper-casing and subtracting '@' gives the control code. For "^C": 'C' (67) -
                // '@' (64) = 3.
                charCode = std::toupper(static_cast<unsigned char>(key.text[1])) - '@';   // control character
            } else if (key.text.size() == 1) {
                charCode = static_cast<unsigned char>(key.text[0]);
            } else {
                error.Format("line %d: accelerator key \"%s\" must be one character", key.line, key.text.c_str());
                return false;
            }
            isChar = true;
        } else if (key.kind == Token::Word) {
            auto it = virtualKeys().find(key.text);
            if (it == virtualKeys().end()) {
                error.Format("line %d: unknown key \"%s\"", key.line, key.text.c_str());
                return false;
            }
            a.key = it->second;
            a.fVirt = FVIRTKEY;
        } else if (key.kind == Token::Number) {
            a.key = WORD(key.value);
        } else {
            p.fail(key, "accelerator key");
            error = p.error;
            return false;
        }
        if (!p.comma()) { error = p.error; return false; }
        long long cmd = 0;
        if (!p.value(cmd, "command ID")) { error = p.error; return false; }
        // Command 0 is refused because AfxFindAccelerator uses 0 to mean no match.
        if (cmd <= 0 || cmd > 0xFFFF) {
            error.Format("line %d: command ID %lld out of range", key.line, cmd);
            return false;
        }
        a.cmd = WORD(cmd);
        for (;;) {
            Token o;
            if (!p.peek(o)) { error = p.error; return false; }
            if (o.kind == Token::Comma) { p.take(o); continue; }
            // END or a non-word token, such as a string or number key, begins the next statement.
            if (o.kind != Token::Word || p.isEnd(o)) break;
            if (o.text == "VIRTKEY") a.fVirt |= FVIRTKEY;
            else if (o.text == "ASCII") a.fVirt &= ~BYTE(FVIRTKEY);
            else if (o.text == "NOINVERT") a.fVirt |= FNOINVERT;
            else if (o.text == "SHIFT") a.fVirt |= FSHIFT;
            else if (o.text == "CONTROL") a.fVirt |= FCONTROL;
            else if (o.text == "ALT") a.fVirt |= FALT;
            else if (virtualKeys().count(o.text)) break;   // the next line starts with a key name
            else {
                error.Format("line %d: unknown accelerator option \"%s\"", o.line, o.text.c_str());
                return false;
            }
            p.take(o);
        }
        // Character keys are settled only after the options because VIRTKEY may come last. For
        // example, "a", 200, VIRTKEY stores 'A' (65), while without VIRTKEY the key stays 'a'
        // (97).
        if (isChar) {
            if (a.fVirt & FVIRTKEY) {
                // A virtual key named by its letter or digit: the upper-case character code.
                a.key = WORD(std::toupper(charCode));
            } else {
                a.key = WORD(charCode);
            }
        }
        out.entries.push_back(a);
    }
    Token t;
    if (!p.take(t)) { error = p.error; return false; }
    if (t.kind != Token::End) { p.fail(t, "end of text"); error = p.error; return false; }
    return true;
}

// Each call reads and parses the resource again. Handles are addresses of tables kept in static
// storage for the rest of the run.
HACCEL AfxLoadAccelTable(UINT nID)
{
    static std::map<UINT, std::unique_ptr<AfxAccelTable>> tables;
    QByteArray bytes = AfxLoadResourceBytes("ACCELERATORS", nID);
    if (bytes.isEmpty()) {
        lastError().Format("accelerator table %u is not in the resource file", nID);
        return nullptr;
    }
    auto table = std::make_unique<AfxAccelTable>();
    CString error;
    if (!AfxParseAccelerators(bytes, *table, error)) {
        lastError().Format("accelerator table %u: %s", nID, error.GetString());
        return nullptr;
    }
    lastError().Empty();
    auto &slot = tables[nID];
    // On a reload of the same ID with the same entry count, the new contents are copied in and the
    // old handle is returned.
    if (slot && slot->entries.size() == table->entries.size()) {
        // Same number loaded again: keep the handle others may hold, refresh its contents.
        slot->entries = table->entries;
        return slot.get();
    }
    // With a different count, the old table is moved to retired and never freed, so handles to it
    // stay valid. The new table takes the slot and gets a new handle.
    if (slot) {
        // Keep the old table alive (someone may hold it) and add the new one beside it.
        static std::vector<std::unique_ptr<AfxAccelTable>> retired;
        retired.push_back(std::move(slot));
    }
    slot = std::move(table);
    return slot.get();
}

// Entries are checked in table order, and the first match wins. A virtual-key entry needs its key
// and all three modifiers to match. A character entry compares the typed character and only the
// Alt state. A ch of 0 skips character entries, and a null table or no match gives 0.
UINT AfxFindAccelerator(HACCEL table, UINT vk, bool shift, bool ctrl, bool alt, UINT ch)
{
    if (!table) return 0;
    for (const ACCEL &a : table->entries) {
        if (a.fVirt & FVIRTKEY) {
            if (a.key != vk) continue;
            if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl || bool(a.fVirt & FALT) != alt)
                continue;
            return a.cmd;
        }
        // Character entries: the character typed (control characters for "^X").
        if (ch != 0 && a.key == ch && bool(a.fVirt & FALT) == alt) return a.cmd;
    }
    return 0;
}

// Only virtual-key entries convert; others return an empty sequence. Codes outside the handled
// set, such as numpad keys, also give an empty sequence.
QKeySequence AfxAccelKeySequence(const ACCEL &a)
{
    if (!(a.fVirt & FVIRTKEY)) return QKeySequence();
    int key = 0;
    WORD k = a.key;
    // Qt's key codes for digits and capital letters equal their ASCII values, so these pass
    // through unchanged. 0x70 to 0x87 map in order to F1 to F24.
    if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) key = k;
    else if (k >= 0x70 && k <= 0x87) key = Qt::Key_F1 + (k - 0x70);
    else {
        switch (k) {
        case 0x08: key = Qt::Key_Backspace; break;
        case 0x09: key = Qt::Key_Tab; break;
        case 0x0D: key = Qt::Key_Return; break;
        case 0x1B: key = Qt::Key_Escape; break;
        case 0x20: key = Qt::Key_Space; break;
        case 0x21: key = Qt::Key_PageUp; break;
        case 0x22: key = Qt::Key_PageDown; break;
        case 0x23: key = Qt::Key_End; break;
        case 0x24: key = Qt::Key_Home; break;
        case 0x25: key = Qt::Key_Left; break;
        case 0x26: key = Qt::Key_Up; break;
        case 0x27: key = Qt::Key_Right; break;
        case 0x28: key = Qt::Key_Down; break;
        case 0x2D: key = Qt::Key_Insert; break;
        case 0x2E: key = Qt::Key_Delete; break;
        default: return QKeySequence();
        }
    }
    // The modifier bits are ORed into the key code, the combined form QKeySequence accepts.
    int mods = 0;
    if (a.fVirt & FSHIFT) mods |= Qt::SHIFT;
    if (a.fVirt & FCONTROL) mods |= Qt::CTRL;
    if (a.fVirt & FALT) mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

// ---- toolbars -------------------------------------------------------------------------------
bool AfxParseToolbar(const QByteArray &script, AfxToolbarResource &out, CString &error)
{
    MenuParser p(script);
    out = AfxToolbarResource();
    if (!p.header("TOOLBAR")) { error = p.error; return false; }
    // These 16 by 15 defaults are used when no size follows the header.
    long long cx = 16, cy = 15;
    Token t;
    if (!p.peek(t)) { error = p.error; return false; }
    // At most one option word is skipped here, unlike the loop used for menus and accelerators.
    if (t.kind == Token::Word && !p.isBegin(t)) p.take(t);   // memory option
    if (!p.peek(t)) { error = p.error; return false; }
    // A size is read only when the next token is a number literal. Otherwise BEGIN is expected at
    // once.
    if (t.kind == Token::Number) {
        if (!p.value(cx, "button width") || !p.comma() || !p.value(cy, "button height")) {
            error = p.error;
            return false;
        }
    }
    out.cx = int(cx);
    out.cy = int(cy);
    if (!p.expectBegin()) { error = p.error; return false; }
    for (;;) {
        Token s;
        if (!p.take(s)) { error = p.error; return false; }
        if (p.isEnd(s)) break;
        if (s.kind == Token::Word && s.text == "SEPARATOR") {
            out.buttons.push_back(0);
        } else if (s.kind == Token::Word && s.text == "BUTTON") {
            long long id = 0;
            if (!p.value(id, "command ID")) { error = p.error; return false; }
            if (id <= 0 || id > 0xFFFF) {
                error.Format("line %d: command ID %lld out of range", s.line, id);
                return false;
            }
            out.buttons.push_back(UINT(id));
        } else {
            p.fail(s, "BUTTON, SEPARATOR or END");
            error = p.error;
            return false;
        }
    }
    if (!p.take(t)) { error = p.error; return false; }
    if (t.kind != Token::End) { p.fail(t, "end of text"); error = p.error; return false; }
    return true;
}

// If the resource is missing, out is left untouched. A parse failure leaves out reset and possibly
// partly filled. Either way the error goes to the last-error text with the toolbar number in
// front.
bool AfxLoadToolbarResource(UINT nID, AfxToolbarResource &out)
{
    QByteArray bytes = AfxLoadResourceBytes("TOOLBAR", nID);
    if (bytes.isEmpty()) {
        lastError().Format("toolbar %u is not in the resource file", nID);
        return false;
    }
    CString error;
    if (!AfxParseToolbar(bytes, out, error)) {
        lastError().Format("toolbar %u: %s", nID, error.GetString());
        return false;
    }
    lastError().Empty();
    return true;
}
