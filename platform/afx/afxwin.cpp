/*
 * Maps Qt widgets onto a Windows-style window object layer. A process-wide registry, keyed by
 * widget pointer, holds each window's control ID, style bits, font and registration sequence, and
 * names the CWnd that currently receives its messages. CWnd binds to a widget through that
 * registry, and handle lookups, child enumeration and dialog tab and group walks all go through
 * it, ordering children by registration sequence. Commands and notifications go from a control to
 * its parent's OnCommand or OnNotify, are first reflected back to the control, and are then
 * searched in message maps up the base chain. DestroyWindow runs OnDestroy parent-first, deletes
 * the widget and lets PostNcDestroy delete layer-made objects.
 */
#include "afxwin.h"

#include "afxsvc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Registry: what the layer knows about each widget that is a window.
struct AfxWndInfo {
    // The object bound by the latest Attach or SubclassWindow, or null when nothing is bound;
    // FromWidget returns it.
    CWnd *current = nullptr;     // the object messages go to
    // SubclassWindow may take over from it, and UnbindWidget makes it current again when the
    // subclassing object lets go.
    CWnd *autoHandle = nullptr;  // made by the layer, dies with the widget
    // The control ID that GetDlgCtrlID reads; unregistered widgets report 0.
    int id = 0;
    // On read, WS_VISIBLE and WS_DISABLED are replaced by the widget's live state.
    DWORD style = 0;
    DWORD exStyle = 0;
    CFont *font = nullptr;       // set with SetFont
    // Assigned once in ensure; GetChildWindows sorts by it, so children come back in registration
    // order.
    quint64 seq = 0;             // creation order
};

struct AfxWndRegistry {
    QHash<const QWidget *, AfxWndInfo> map;
    quint64 nextSeq = 1;
    // Widgets inside DestroyWindow. AfxIsWindowBeingDestroyed checks this set so that
    // notifications stop during teardown.
    QSet<const QWidget *> destroying;
    // Modal windows in push order; the last one is the current modal window.
    QList<CWnd *> modalStack;

    static AfxWndRegistry &get()
    {
        static AfxWndRegistry r;
        return r;
    }
    // Looks up without creating. The returned pointer points into the hash and is only good until
    // the next insertion.
    AfxWndInfo *find(const QWidget *w)
    {
        auto it = map.find(w);
        return it == map.end() ? nullptr : &it.value();
    }
    // Creates a missing entry with the next sequence number and connects the widget's destroyed
    // signal once, so the entry is removed together with the widget.
    AfxWndInfo &ensure(QWidget *w)
    {
        auto it = map.find(w);
        if (it != map.end())
            return it.value();
        AfxWndInfo &info = map[w];
        info.seq = nextSeq++;
        // The raw pointer is used only as a key; the widget is never touched after destruction.
        QObject::connect(w, &QObject::destroyed, [w]() { AfxWndRegistry::get().map.remove(w); });
        return info;
    }
};

// Registers the widget if needed; a null widget is ignored.
void AfxSetWidgetCtrlID(QWidget *w, int nID)
{
    if (w)
        AfxWndRegistry::get().ensure(w).id = nID;
}

int AfxGetWidgetCtrlID(const QWidget *w)
{
    AfxWndInfo *info = AfxWndRegistry::get().find(w);
    return info ? info->id : 0;
}

void AfxSetWidgetStyle(QWidget *w, DWORD dwStyle, DWORD dwExStyle)
{
    if (!w)
        return;
    AfxWndInfo &info = AfxWndRegistry::get().ensure(w);
    info.style = dwStyle;
    info.exStyle = dwExStyle;
}

// A stored WS_VISIBLE on a hidden widget reads back cleared, and an explicitly disabled widget
// reads back with WS_DISABLED even if that bit was never stored.
DWORD AfxGetWidgetStyle(const QWidget *w)
{
    AfxWndInfo *info = AfxWndRegistry::get().find(w);
    if (!info)
        return 0;
    DWORD s = info->style & ~(WS_VISIBLE | WS_DISABLED);
    if (!w->isHidden())
        s |= WS_VISIBLE;
    // WA_ForceDisabled is set only by setEnabled(false) on this widget, so a control disabled
    // through a disabled parent does not report WS_DISABLED.
    if (w->testAttribute(Qt::WA_ForceDisabled))
        s |= WS_DISABLED;
    return s;
}

DWORD AfxGetWidgetExStyle(const QWidget *w)
{
    AfxWndInfo *info = AfxWndRegistry::get().find(w);
    return info ? info->exStyle : 0;
}

// Gives a widget a layer-owned CWnd. The handle is marked auto before Attach so that PostNcDestroy
// deletes it when the widget goes, and Attach gets FALSE so the widget is not owned. If Attach
// refuses, the handle is deleted here.
void AfxBindAutoHandle(QWidget *w, CWnd *pHandle)
{
    if (!w || !pHandle)
        return;
    pHandle->m_bAutoHandle = TRUE;
    if (!pHandle->Attach(w, FALSE)) {
        delete pHandle;
        return;
    }
    AfxWndRegistry::get().ensure(w).autoHandle = pHandle;
}

// Turns an already bound object into the layer's auto handle. It stops owning the widget and
// deletes itself after the widget is destroyed.
void AfxMakeAutoHandle(CWnd *pHandle)
{
    if (!pHandle || !pHandle->m_pWidget)
        return;
    pHandle->m_bAutoHandle = TRUE;
    pHandle->m_bOwnsWidget = FALSE;
    AfxWndRegistry::get().ensure(pHandle->m_pWidget).autoHandle = pHandle;
}

// Climbs from the widget through its parents and stops at the first top-level window. A child of a
// window in DestroyWindow counts as being destroyed; a separate owned window does not.
bool AfxIsWindowBeingDestroyed(const QWidget *w)
{
    const auto &destroying = AfxWndRegistry::get().destroying;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (destroying.contains(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

CWnd *AfxGetModalWindow()
{
    auto &stack = AfxWndRegistry::get().modalStack;
    return stack.isEmpty() ? nullptr : stack.last();
}

void AfxPushModalWindow(CWnd *pWnd) { AfxWndRegistry::get().modalStack.append(pWnd); }

// Removes only the most recent occurrence, so a window pushed twice stays on the stack once; a
// window that is not on the stack is ignored.
void AfxPopModalWindow(CWnd *pWnd)
{
    auto &stack = AfxWndRegistry::get().modalStack;
    int i = stack.lastIndexOf(pWnd);
    if (i >= 0)
        stack.removeAt(i);
}

// Optional WinHelp hook; while it is null, CWnd::WinHelp falls back to AfxWinHelp.
static AFX_WINHELP_HANDLER g_winHelpHandler = nullptr;
void AfxSetWinHelpHandler(AFX_WINHELP_HANDLER pfn) { g_winHelpHandler = pfn; }
AFX_WINHELP_HANDLER AfxGetWinHelpHandler() { return g_winHelpHandler; }

// ---------------------------------------------------------------------------------------
// Message maps
const AFX_MSGMAP *CCmdTarget::GetThisMessageMap()
{
    // An empty table holding only the terminator (message 0, no handler). Its null base pointer
    // ends the chain walks below.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches this object's map and then each base map. It returns the first entry with the same
// message, the same low word of the code and an nID..nLastID range that holds nID. Entries without
// a handler are skipped, and each table ends at a zero message with no handler.
const AFX_MSGMAP_ENTRY *CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP *map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->nMessage != 0 || e->pfn; ++e) {
            if (e->nMessage == nMessage && LOWORD(e->nCode) == LOWORD(nCode) && nID >= e->nID && nID <= e->nLastID && e->pfn)
                return e;
        }
    }
    return nullptr;
}

// nCode carries a message in its high word and a code in its low word, and a high word of 0 means
// WM_COMMAND. For example, MAKELONG(code, WM_NOTIFY) from OnNotify matches WM_NOTIFY entries with
// that code. CN_UPDATE_COMMAND_UI is matched as AFX_WM_UPDATE_UI with code 0. With pHandlerInfo
// the first match is reported and not called, which is how DoUpdate asks whether a handler exists.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    UINT nMsg;
    UINT code;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        nMsg = AFX_WM_UPDATE_UI;
        code = 0;
    } else {
        nMsg = HIWORD(static_cast<DWORD>(nCode));
        code = LOWORD(static_cast<DWORD>(nCode));
        if (nMsg == 0)
            nMsg = WM_COMMAND;
    }
    // Walk the chain so that an _EX handler answering FALSE lets a base entry try.
    for (const AFX_MSGMAP *map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->nMessage != 0 || e->pfn; ++e) {
            if (!e->pfn || e->nMessage != nMsg || LOWORD(e->nCode) != code || nID < e->nID || nID > e->nLastID)
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            // pExtra is the CCmdUI, AFX_NOTIFY or null the caller passed. A FALSE return lets the
            // search go on to later entries and base maps.
            if (e->pfn(this, nID, nCode, pExtra))
                return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// CCmdUI
void CCmdUI::Enable(BOOL bOn)
{
    // Marks the state as changed so DoUpdate and OnCommand can tell that a handler answered;
    // m_pOther, when set, is enabled or disabled directly.
    m_bEnabled = bOn ? TRUE : FALSE;
    m_bEnableChanged = TRUE;
    if (m_pOther)
        m_pOther->EnableWindow(bOn);
}

// A value of 2 gives a partial check on a check box; other buttons are only checked or unchecked,
// so for them 2 counts as checked.
void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    if (m_pOther && m_pOther->GetWidget())
        if (auto *b = qobject_cast<QAbstractButton *>(m_pOther->GetWidget())) {
            if (auto *cb = qobject_cast<QCheckBox *>(b))
                cb->setCheckState(nCheck == 2 ? Qt::PartiallyChecked : (nCheck ? Qt::Checked : Qt::Unchecked));
            else
                b->setChecked(nCheck != 0);
        }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText;
    m_bTextChanged = TRUE;
    if (m_pOther)
        m_pOther->SetWindowText(lpszText);
}

// Runs the target's update handlers for m_nID. If asked to disable unhandled items and no handler
// called Enable, it looks for a command handler in report-only mode, so nothing runs, and enables
// the item exactly when one exists. Returns whether an update handler accepted.
BOOL CCmdUI::DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return FALSE;
    // Cleared first so that an Enable call from a handler can be detected.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------
// CFont / CDC
QFont *CFont::font() const
{
    // Built lazily from the application font, so even a CFont that was never created yields a
    // usable QFont.
    if (!m_font)
        m_font = std::make_unique<QFont>(QApplication::font());
    return m_font.get();
}

const QFont &CFont::GetQFont() const { return *font(); }

// Also marks the font valid; the Create functions refuse a valid font until DeleteObject is
// called.
void CFont::SetQFont(const QFont &f)
{
    *font() = f;
    m_bValid = TRUE;
}

// Height is stored negative. A point size converts at 96 pixels per inch, so 9 pt gives 9*96/72 =
// 12 and lfHeight = -12. The face name is copied as Latin-1 up to one less than the array size.
LOGFONT CFont::LogFontFromQFont(const QFont &f)
{
    LOGFONT lf;
    if (f.pixelSize() > 0)
        lf.lfHeight = -f.pixelSize();
    else
        lf.lfHeight = -LONG(f.pointSizeF() * 96.0 / 72.0 + 0.5);
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    QByteArray fam = f.family().toLatin1();
    std::strncpy(lf.lfFaceName, fam.constData(), sizeof(lf.lfFaceName) - 1);
    return lf;
}

// Starts from the application font and overrides only what the LOGFONT sets; an empty face name
// and a height of 0 keep the defaults. Height is taken as pixels whatever its sign, so -12 and 12
// both give 12 px. Weight is clamped to 1..1000 before the cast.
QFont CFont::QFontFromLogFont(const LOGFONT &lf)
{
    QFont f = QApplication::font();
    if (lf.lfFaceName[0])
        f.setFamily(QString::fromLatin1(lf.lfFaceName));
    if (lf.lfHeight != 0)
        f.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    if (lf.lfWeight != FW_DONTCARE)
        f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// Fails on null input and on a font that already holds one; call DeleteObject first to reuse the
// object.
BOOL CFont::CreateFontIndirect(const LOGFONT *lpLogFont)
{
    if (!lpLogFont || m_bValid)
        return FALSE;
    SetQFont(QFontFromLogFont(*lpLogFont));
    return TRUE;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName)
{
    if (m_bValid)
        return FALSE;
    QFont f = QApplication::font();
    if (lpszFaceName && *lpszFaceName)
        f.setFamily(QString::fromLatin1(lpszFaceName));
    // nPointSize is in tenths of a point, so 90 gives 9.0 pt.
    f.setPointSizeF(nPointSize / 10.0);
    SetQFont(f);
    return TRUE;
}

// Returns the structure size on success, or 0 for a font never created or already deleted.
int CFont::GetLogFont(LOGFONT *pLogFont) const
{
    if (!pLogFont || !m_bValid)
        return 0;
    *pLogFont = LogFontFromQFont(*font());
    return int(sizeof(LOGFONT));
}

// Drops the QFont; a later font() call rebuilds it from the application font.
BOOL CFont::DeleteObject()
{
    if (!m_bValid)
        return FALSE;
    m_bValid = FALSE;
    m_font.reset();
    return TRUE;
}

CDC::CDC(const QFont &f) : m_font(std::make_unique<QFont>(f)) {}
CDC::~CDC() = default;

// Copies the font's QFont into the context and returns the previous selection, null the first
// time. A null font changes nothing and returns the current selection.
CFont *CDC::SelectObject(CFont *pFont)
{
    CFont *old = m_pSelected;
    if (pFont) {
        *m_font = pFont->GetQFont();
        m_pSelected = pFont;
    }
    return old;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    QFontMetrics fm(*m_font);
    // Reads nCount Latin-1 characters. A null string or a negative count measures empty text.
    QString s = QString::fromLatin1(lpszString ? lpszString : "", lpszString ? std::max(0, nCount) : 0);
    return CSize(fm.horizontalAdvance(s), fm.height());
}

BOOL CDC::GetTextExtentPoint32(LPCTSTR lpszString, int nCount, SIZE *pSize) const
{
    if (!pSize)
        return FALSE;
    *pSize = GetTextExtent(lpszString, nCount);
    return TRUE;
}

// Fills the common fields from QFontMetrics. Internal leading is always 0 and the weight is the
// QFont weight.
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    if (!tm)
        return FALSE;
    QFontMetrics fm(*m_font);
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = m_font->weight();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CWnd
CWnd::CWnd() { AfxInstallMessageFilter(); }

// Timers are killed first so none fires into a half-destroyed object. The widget is deleted only
// if it was owned, and only after unbinding, so its destroyed signal no longer reaches this
// object's WidgetGone.
CWnd::~CWnd()
{
    AfxKillAllTimers(this);
    if (m_pWidget) {
        QWidget *w = m_pWidget;
        BOOL own = m_bOwnsWidget;
        UnbindWidget();
        if (own)
            delete w;
    }
}

// Makes this the current object in the registry without checking for an existing binding; Attach
// and SubclassWindow do that check.
void CWnd::BindWidget(QWidget *w)
{
    AfxInstallMessageFilter();
    AfxWndInfo &info = AfxWndRegistry::get().ensure(w);
    info.current = this;
    m_pWidget = w;
    m_hWnd = HandleOf(w);
    // The connection is kept so that UnbindWidget can cut it; otherwise WidgetGone would run on an
    // object no longer bound.
    m_destroyedConn = QObject::connect(w, &QObject::destroyed, [this]() { WidgetGone(); });
}

// Leaves the widget alive. If this object had subclassed over one still bound to the widget, that
// one becomes current again, and an auto-handle slot that points here is cleared. Ownership and
// the cached font object are dropped.
void CWnd::UnbindWidget()
{
    QWidget *w = m_pWidget;
    if (!w)
        return;
    QObject::disconnect(m_destroyedConn);
    if (AfxWndInfo *info = AfxWndRegistry::get().find(w)) {
        if (info->current == this)
            info->current = (m_pPrevBinding && m_pPrevBinding->m_pWidget == w) ? m_pPrevBinding : nullptr;
        if (info->autoHandle == this)
            info->autoHandle = nullptr;
    }
    m_pWidget = nullptr;
    m_hWnd = nullptr;
    m_pPrevBinding = nullptr;
    m_bOwnsWidget = FALSE;
    m_pWidgetFont.reset();
}

// Runs from the destroyed signal. It clears the registry slots, calls OnWidgetDestroyed and then
// PostNcDestroy. Members must not be touched after that last call.
void CWnd::WidgetGone()
{
    // The widget is being deleted (by its parent, or by DestroyWindow of an ancestor).
    QWidget *w = m_pWidget;
    if (AfxWndInfo *info = AfxWndRegistry::get().find(w)) {
        if (info->current == this)
            info->current = nullptr;
        if (info->autoHandle == this)
            info->autoHandle = nullptr;
    }
    m_pWidget = nullptr;
    m_hWnd = nullptr;
    m_pPrevBinding = nullptr;
    m_bOwnsWidget = FALSE;
    m_pWidgetFont.reset();
    OnWidgetDestroyed();
    PostNcDestroy();  // may delete this
}

// Refuses a null widget, an already bound object, or a widget that another object serves.
// bOwnsWidget decides whether the destructor deletes the widget.
BOOL CWnd::Attach(QWidget *pWidget, BOOL bOwnsWidget)
{
    if (!pWidget || m_pWidget)
        return FALSE;
    AfxWndInfo *info = AfxWndRegistry::get().find(pWidget);
    if (info && info->current)
        return FALSE;
    BindWidget(pWidget);
    m_bOwnsWidget = bOwnsWidget;
    return TRUE;
}

// Returns the widget undeleted; ownership goes back to the caller.
QWidget *CWnd::Detach()
{
    QWidget *w = m_pWidget;
    UnbindWidget();
    return w;
}

// Takes over a widget that has no object or only the layer's auto handle. The previous object is
// kept in m_pPrevBinding so that UnbindWidget can hand the widget back.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    QWidget *w = WidgetOf(hWnd);
    if (!w || m_pWidget)
        return FALSE;
    AfxWndInfo &info = AfxWndRegistry::get().ensure(w);
    if (info.current && info.current != info.autoHandle)
        return FALSE;  // already taken over by another object
    CWnd *prev = info.current;
    BindWidget(w);
    m_pPrevBinding = prev;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd *pParent)
{
    if (!pParent)
        return FALSE;
    CWnd *item = pParent->GetDlgItem(int(nID));
    return item ? SubclassWindow(item->GetSafeHwnd()) : FALSE;
}

// Returns the old handle, null if there was none, and restores any previous binding.
HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    UnbindWidget();
    return h;
}

// Only registered widgets resolve; unlike FromHandle, this never creates an object.
CWnd *CWnd::FromWidget(const QWidget *pWidget)
{
    if (!pWidget)
        return nullptr;
    AfxWndInfo *info = AfxWndRegistry::get().find(pWidget);
    return info ? info->current : nullptr;
}

// Climbs to the nearest bound widget and stops at the top-level window, so a part inside a
// composite control resolves to the control.
CWnd *CWnd::FromWidgetOrAncestor(const QWidget *pWidget)
{
    for (const QWidget *w = pWidget; w; w = w->parentWidget()) {
        if (CWnd *p = FromWidget(w))
            return p;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// A registered widget with no current object gets an auto handle on the spot. Widgets the registry
// has never seen give null.
CWnd *CWnd::FromHandle(HWND hWnd)
{
    QWidget *w = WidgetOf(hWnd);
    if (!w)
        return nullptr;
    AfxWndInfo *info = AfxWndRegistry::get().find(w);
    if (!info)
        return nullptr;
    if (!info->current) {
        // A window the layer knows (it has an ID or style) but no object for: give it one.
        AfxBindAutoHandle(w, new CWnd);
    }
    return info->current;
}

int CWnd::GetDlgCtrlID() const { return AfxGetWidgetCtrlID(m_pWidget); }

// Returns the old ID; an unbound object changes nothing and returns 0.
int CWnd::SetDlgCtrlID(int nID)
{
    if (!m_pWidget)
        return 0;
    int old = GetDlgCtrlID();
    AfxSetWidgetCtrlID(m_pWidget, nID);
    return old;
}

// Collects the nearest registered descendants. Unregistered widgets such as layout holders are
// looked through, registered ones are taken without descending into them, and top-level windows
// are skipped.
static void collectChildWindows(const QWidget *w, std::vector<QWidget *> &out)
{
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow())
            continue;
        if (AfxWndRegistry::get().find(c))
            out.push_back(c);
        else
            collectChildWindows(c, out);
    }
}

// Sorted by registry sequence, not Qt child order. Every widget collected is registered, so the
// sort's find is never null. Resolving through FromHandle gives unbound children an auto handle.
std::vector<CWnd *> CWnd::GetChildWindows() const
{
    std::vector<CWnd *> result;
    if (!m_pWidget)
        return result;
    std::vector<QWidget *> widgets;
    collectChildWindows(m_pWidget, widgets);
    auto &reg = AfxWndRegistry::get();
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&reg](QWidget *a, QWidget *b) { return reg.find(a)->seq < reg.find(b)->seq; });
    for (QWidget *c : widgets)
        if (CWnd *p = FromHandle(HandleOf(c)))
            result.push_back(p);
    return result;
}

// Returns the first child with the ID, in registration order; controls nested inside child windows
// are not searched.
CWnd *CWnd::GetDlgItem(int nID) const
{
    for (CWnd *c : GetChildWindows())
        if (c->GetDlgCtrlID() == nID)
            return c;
    return nullptr;
}

// A top-level window's parent is its owner when one is set, otherwise the nearest bound widget
// above it. A child's parent is its nearest bound ancestor, looking through unregistered
// containers.
CWnd *CWnd::GetParent() const
{
    if (!m_pWidget)
        return nullptr;
    if (m_pWidget->isWindow()) {
        if (m_pOwner)
            return m_pOwner;
        return FromWidgetOrAncestor(m_pWidget->parentWidget());
    }
    return FromWidgetOrAncestor(m_pWidget->parentWidget());
}

CWnd *CWnd::GetOwner() const
{
    if (m_pOwner)
        return m_pOwner;
    return GetParent();
}

CWnd *CWnd::GetTopLevelParent() const
{
    if (!m_pWidget)
        return nullptr;
    return FromWidget(m_pWidget->window());
}

// True when pWnd's widget lies below this one within the same top-level window; the object itself
// and widgets in separate windows do not count.
BOOL CWnd::IsChild(const CWnd *pWnd) const
{
    if (!pWnd || !pWnd->m_pWidget || !m_pWidget || pWnd == this)
        return FALSE;
    for (QWidget *w = pWnd->m_pWidget->parentWidget(); w; w = w->parentWidget()) {
        if (w == m_pWidget)
            return TRUE;
        if (w->isWindow())
            break;
    }
    return FALSE;
}

// GW_CHILD takes the first child in registration order. GW_OWNER applies only to top-level
// windows. The sibling commands apply only to child windows and use the parent's child list.
CWnd *CWnd::GetWindow(UINT nCmd) const
{
    switch (nCmd) {
    case GW_CHILD: {
        auto kids = GetChildWindows();
        return kids.empty() ? nullptr : kids.front();
    }
    case GW_OWNER:
        return m_pWidget && m_pWidget->isWindow() ? GetOwner() : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        CWnd *parent = GetParent();
        if (!parent || !m_pWidget || m_pWidget->isWindow())
            return nullptr;
        auto sib = parent->GetChildWindows();
        auto it = std::find(sib.begin(), sib.end(), this);
        if (it == sib.end() || sib.empty())
            return nullptr;
        if (nCmd == GW_HWNDFIRST)
            return sib.front();
        if (nCmd == GW_HWNDLAST)
            return sib.back();
        // Next and previous stop at the ends instead of wrapping.
        if (nCmd == GW_HWNDNEXT)
            return (it + 1) == sib.end() ? nullptr : *(it + 1);
        return it == sib.begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

// The controls that tab and group walks visit: children in order, descending into child
// windows that hold controls of their own (pages, WS_EX_CONTROLPARENT).
static void collectDialogControls(const CWnd *parent, std::vector<CWnd *> &out)
{
    for (CWnd *c : parent->GetChildWindows()) {
        // A control parent is flattened in place of itself, so its controls take its position in
        // the order; a hidden page contributes nothing.
        if (c->GetExStyle() & WS_EX_CONTROLPARENT) {
            // A page that is not explicitly hidden is walked even when an ancestor is hidden.
            if (c->IsWindowVisible() || !c->GetWidget()->isHidden())
                collectDialogControls(c, out);
            continue;
        }
        out.push_back(c);
    }
}

std::vector<CWnd *> AfxGetDialogControls(const CWnd *pDialog)
{
    std::vector<CWnd *> all;
    if (pDialog)
        collectDialogControls(pDialog, all);
    return all;
}

// The group of the control at `pos` among the dialog's controls in tab order: from the
// nearest WS_GROUP at or before it to the control before the next WS_GROUP.
static void groupBounds(const std::vector<CWnd *> &all, int pos, int &first, int &last)
{
    const int n = int(all.size());
    first = pos;
    // The first control starts a group without WS_GROUP. With group marks [G, -, -, G, -], pos 2
    // gives 0..2 and pos 4 gives 3..4.
    while (first > 0 && !(all[size_t(first)]->GetStyle() & WS_GROUP))
        --first;
    last = pos;
    while (last + 1 < n && !(all[size_t(last + 1)]->GetStyle() & WS_GROUP))
        ++last;
}

// Members come from the control's parent's flattened list; a control that is not in that list
// gives an empty group.
std::vector<CWnd *> AfxGetDialogGroup(CWnd *pCtl)
{
    std::vector<CWnd *> group;
    if (!pCtl)
        return group;
    CWnd *parent = pCtl->GetParent();
    // The dialog whose tab order holds the control (pages belong to their own walk).
    std::vector<CWnd *> all = AfxGetDialogControls(parent);
    auto it = std::find(all.begin(), all.end(), pCtl);
    if (it == all.end())
        return group;
    int first, last;
    groupBounds(all, int(it - all.begin()), first, last);
    group.assign(all.begin() + first, all.begin() + last + 1);
    return group;
}

// Needs WS_TABSTOP, enabled, not hidden and visible relative to its window, so a control on a
// hidden page is skipped.
static bool isTabbable(CWnd *c)
{
    QWidget *w = c->GetWidget();
    return w && !w->isHidden() && w->isEnabled() && (c->GetStyle() & WS_TABSTOP) && w->isVisibleTo(w->window());
}

// Walks the flattened list in a circle from pWndCtl and returns the first tabbable control, with
// the start itself as the last candidate. A null or unknown pWndCtl starts at the first control
// going forward, or at the last going back.
CWnd *CWnd::GetNextDlgTabItem(CWnd *pWndCtl, BOOL bPrevious) const
{
    std::vector<CWnd *> all;
    collectDialogControls(this, all);
    if (all.empty())
        return nullptr;
    int n = int(all.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (all[size_t(i)] == pWndCtl)
            start = i;
    // A control inside a group: the walk leaves from the group's tab stop.
    for (int step = 1; step <= n; ++step) {
        // The double modulo keeps the index non-negative: start 0, n 5, one step back gives (-1 %
        // 5 + 5) % 5 = 4.
        int i = start < 0 ? (bPrevious ? n - step : step - 1) : ((start + (bPrevious ? -step : step)) % n + n) % n;
        CWnd *c = all[size_t(i)];
        if (isTabbable(c))
            return c;
    }
    return nullptr;
}

// Cycles only inside the control's group and skips hidden or disabled members; WS_TABSTOP does not
// matter. An unknown control gives null.
CWnd *CWnd::GetNextDlgGroupItem(CWnd *pWndCtl, BOOL bPrevious) const
{
    std::vector<CWnd *> all;
    collectDialogControls(this, all);
    auto it = std::find(all.begin(), all.end(), pWndCtl);
    if (it == all.end())
        return nullptr;
    const int pos = int(it - all.begin());
    int first, last;
    groupBounds(all, pos, first, last);
    int count = last - first + 1;
    for (int step = 1; step <= count; ++step) {
        // The offset is taken inside the group. With first 3, count 4 and pos 6, one step forward
        // gives 3 + (4 % 4) = 3, wrapping to the group start.
        int i = first + (((pos - first) + (bPrevious ? -step : step)) % count + count) % count;
        CWnd *c = all[size_t(i)];
        QWidget *w = c->GetWidget();
        if (w && !w->isHidden() && w->isEnabled())
            return c;
    }
    return nullptr;
}

// --- Text ----------------------------------------------------------------------------------
void AfxSetWidgetText(QWidget *w, const QString &text);
QString AfxGetWidgetText(const QWidget *w);

// AfxTextWidget implementers take the text themselves. Other top-level windows, except line edits,
// get a title. Known controls set their natural text, a non-editable combo ignores it, and
// anything else falls back to the window title.
void AfxSetWidgetText(QWidget *w, const QString &text)
{
    if (!w)
        return;
    if (auto *tw = dynamic_cast<AfxTextWidget *>(w)) {
        tw->AfxSetText(text);
        return;
    }
    if (w->isWindow() && !qobject_cast<QLineEdit *>(w)) {
        w->setWindowTitle(text);
        return;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        g->setTitle(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(text);
    } else {
        w->setWindowTitle(text);
    }
}

// Line edits are checked before the top-level title, as in the setter. A combo box returns its
// current text whether or not it is editable.
QString AfxGetWidgetText(const QWidget *w)
{
    if (!w)
        return QString();
    if (auto *tw = dynamic_cast<const AfxTextWidget *>(w))
        return tw->AfxText();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (w->isWindow())
        return w->windowTitle();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    return w->windowTitle();
}

// A null string sets empty text; an unbound object ignores the call.
void CWnd::SetWindowText(LPCTSTR lpszString)
{
    if (!m_pWidget)
        return;
    // Multi-line text keeps Windows line ends out of the widget.
    QString s = CString(lpszString ? lpszString : "").ToQString();
    if (qobject_cast<QPlainTextEdit *>(m_pWidget) || qobject_cast<QTextEdit *>(m_pWidget))
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    AfxSetWidgetText(m_pWidget, s);
}

// Text edits turn newlines back into CRLF, the reverse of SetWindowText, so a round trip keeps
// Windows line ends.
void CWnd::GetWindowText(CString &rString) const
{
    if (!m_pWidget) {
        rString.Empty();
        return;
    }
    QString s = AfxGetWidgetText(m_pWidget);
    if (qobject_cast<QPlainTextEdit *>(m_pWidget) || qobject_cast<QTextEdit *>(m_pWidget))
        s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    rString = CString::FromQString(s);
}

// Copies at most nMaxCount - 1 bytes and always terminates. With nMaxCount 5 and text "abcdef",
// the buffer gets "abcd" and 4 is returned.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    CString s;
    GetWindowText(s);
    int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpszStringBuf, s.GetString(), size_t(n));
    lpszStringBuf[n] = '\0';
    return n;
}

// Counts the converted text, so in a text edit each line break counts as two.
int CWnd::GetWindowTextLength() const
{
    CString s;
    GetWindowText(s);
    return s.GetLength();
}

// --- State ---------------------------------------------------------------------------------
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    BOOL wasDisabled = m_pWidget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    m_pWidget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

// Reflects only an explicit disable on this widget, not one inherited from a disabled parent.
BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && !m_pWidget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
}

// Returns the earlier not-hidden state. A child given SW_RESTORE or SW_SHOWNORMAL is simply shown,
// and unknown commands show the widget.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    BOOL wasVisible = m_pWidget->isHidden() ? FALSE : TRUE;
    switch (nCmdShow) {
    case SW_HIDE: m_pWidget->hide(); break;
    case SW_SHOWMAXIMIZED: m_pWidget->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: m_pWidget->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (m_pWidget->isWindow())
            m_pWidget->showNormal();
        else
            m_pWidget->show();
        break;
    default: m_pWidget->show(); break;
    }
    return wasVisible;
}

// isVisible needs the widget and all its ancestors shown, unlike the style bit, which follows only
// the widget's own flag.
BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible() ? TRUE : FALSE; }

// Returns the previous focus object; a top-level window is activated first so that focus can land
// in it.
CWnd *CWnd::SetFocus()
{
    CWnd *old = GetFocus();
    if (m_pWidget) {
        if (m_pWidget->isWindow())
            m_pWidget->activateWindow();
        m_pWidget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

// The focus widget resolves to its nearest bound ancestor.
CWnd *CWnd::GetFocus()
{
    QWidget *fw = QApplication::focusWidget();
    return fw ? FromWidgetOrAncestor(fw) : nullptr;
}

// Only the active window's own object counts; there is no ancestor search.
CWnd *CWnd::GetActiveWindow()
{
    QWidget *aw = QApplication::activeWindow();
    return aw ? FromWidget(aw) : nullptr;
}

static void callOnDestroy(CWnd *p)
{
    p->OnDestroy();
    // Children after their parent, as Windows does; collect first, a handler may change things.
    std::vector<QPointer<QWidget>> kids;
    for (CWnd *c : p->GetChildWindows())
        kids.push_back(c->GetWidget());
    for (auto &k : kids)
        if (k)
            if (CWnd *c = CWnd::FromWidget(k))
                callOnDestroy(c);
}

// Re-entry is refused through m_bDestroying. Marking the widget as being destroyed stops
// notifications from it and its children while OnDestroy runs down the tree. Then timers die, and
// the widget is unbound and deleted, which sends destroyed to the children's objects.
// PostNcDestroy comes last.
BOOL CWnd::DestroyWindow()
{
    if (!m_pWidget || m_bDestroying)
        return FALSE;
    m_bDestroying = TRUE;
    QPointer<QWidget> w = m_pWidget;
    auto &reg = AfxWndRegistry::get();
    reg.destroying.insert(w.data());
    // The raw key is kept because the QPointer reads null after deletion, but the set entry must
    // still be removed.
    const QWidget *key = w.data();
    callOnDestroy(this);
    AfxKillAllTimers(this);
    if (w) {
        QWidget *raw = w.data();
        // Unbinding before delete keeps WidgetGone from running for this object.
        UnbindWidget();
        delete raw;
    } else {
        UnbindWidget();
    }
    reg.destroying.remove(key);
    m_bDestroying = FALSE;
    PostNcDestroy();  // may delete this
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (m_pWidget)
        m_pWidget->setUpdatesEnabled(bRedraw != FALSE);
}

// The erase flag is ignored; only an update is scheduled.
void CWnd::Invalidate(BOOL)
{
    if (m_pWidget)
        m_pWidget->update();
}

// Paints now instead of waiting for the event loop.
void CWnd::UpdateWindow()
{
    if (m_pWidget)
        m_pWidget->repaint();
}

void CWnd::SetForegroundWindow()
{
    if (m_pWidget) {
        m_pWidget->window()->raise();
        m_pWidget->window()->activateWindow();
    }
}

void CWnd::BringWindowToTop()
{
    if (m_pWidget)
        m_pWidget->raise();
}

DWORD CWnd::GetStyle() const { return AfxGetWidgetStyle(m_pWidget); }
DWORD CWnd::GetExStyle() const { return AfxGetWidgetExStyle(m_pWidget); }

// Starts from the live style, removes and then adds bits, stores the result, and pushes changed
// visible or disabled bits to the widget; removing WS_VISIBLE from a shown window hides it.
// OnStyleChanged runs, and TRUE is returned, only on a real change.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pWidget)
        return FALSE;
    AfxWndInfo &info = AfxWndRegistry::get().ensure(m_pWidget);
    DWORD old = GetStyle();
    DWORD now = (old & ~dwRemove) | dwAdd;
    info.style = now;
    if ((old ^ now) & WS_DISABLED)
        m_pWidget->setEnabled(!(now & WS_DISABLED));
    if ((old ^ now) & WS_VISIBLE)
        m_pWidget->setVisible(now & WS_VISIBLE);
    if (old != now) {
        STYLESTRUCT ss;
        ss.styleOld = old;
        ss.styleNew = now;
        OnStyleChanged(GWL_STYLE, &ss);
    }
    return old != now;
}

// Only WS_EX_CONTEXTHELP reaches the widget, and only on top-level windows. Changing a Qt window
// flag hides a shown window, so it is shown again if it was visible.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pWidget)
        return FALSE;
    AfxWndInfo &info = AfxWndRegistry::get().ensure(m_pWidget);
    DWORD old = info.exStyle;
    DWORD now = (old & ~dwRemove) | dwAdd;
    info.exStyle = now;
    if (((old ^ now) & WS_EX_CONTEXTHELP) && m_pWidget->isWindow()) {
        bool vis = m_pWidget->isVisible();
        m_pWidget->setWindowFlag(Qt::WindowContextHelpButtonHint, (now & WS_EX_CONTEXTHELP) != 0);
        if (vis)
            m_pWidget->show();
    }
    return old != now;
}

// --- Geometry ------------------------------------------------------------------------------
void CWnd::GetWindowRect(LPRECT r) const
{
    if (!r)
        return;
    *r = RECT();
    if (!m_pWidget)
        return;
    QRect g = m_pWidget->isWindow() ? m_pWidget->frameGeometry()
                                     : QRect(m_pWidget->mapToGlobal(QPoint(0, 0)), m_pWidget->size());
    *r = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

// Always starts at 0,0 with the widget's size.
void CWnd::GetClientRect(LPRECT r) const
{
    if (!r)
        return;
    *r = RECT();
    if (m_pWidget)
        *r = CRect(0, 0, m_pWidget->width(), m_pWidget->height());
}

// A top-level window moves by frame position; a fixed-size one (minimum equals maximum) gets a new
// fixed size, otherwise it is resized. Children take x and y relative to their parent. The repaint
// flag is ignored.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    if (!m_pWidget)
        return;
    if (m_pWidget->isWindow()) {
        m_pWidget->move(x, y);
        // A window of fixed size (a dialog without a sizing border) gets its new fixed size.
        if (m_pWidget->minimumSize() == m_pWidget->maximumSize())
            m_pWidget->setFixedSize(nWidth, nHeight);
        else
            m_pWidget->resize(nWidth, nHeight);
    } else {
        m_pWidget->setGeometry(x, y, nWidth, nHeight);
    }
}

// Turns edges into a size: the rect (10,20,110,70) gives 100 by 50.
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    if (r)
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

namespace {

// A point through one of the widget's mappings (to or from the screen); left as it is
// without a widget.
void MapPoint(const QWidget *pWidget, QPoint (QWidget::*map)(const QPoint &) const, LPPOINT p)
{
    if (!p || !pWidget)
        return;
    // A member-function pointer lets one helper serve both mapping directions.
    const QPoint q = (pWidget->*map)(QPoint(p->x, p->y));
    p->x = q.x();
    p->y = q.y();
}

// A rectangle through the same mapping, corner by corner.
void MapRect(const QWidget *pWidget, QPoint (QWidget::*map)(const QPoint &) const, LPRECT r)
{
    if (!r)
        return;
    // Only the two corners are mapped.
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    MapPoint(pWidget, map, &a);
    MapPoint(pWidget, map, &b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

} // namespace

void CWnd::ClientToScreen(LPPOINT p) const { MapPoint(m_pWidget, &QWidget::mapToGlobal, p); }
void CWnd::ClientToScreen(LPRECT r) const { MapRect(m_pWidget, &QWidget::mapToGlobal, r); }
void CWnd::ScreenToClient(LPPOINT p) const { MapPoint(m_pWidget, &QWidget::mapFromGlobal, p); }
void CWnd::ScreenToClient(LPRECT r) const { MapRect(m_pWidget, &QWidget::mapFromGlobal, r); }

// Top-level windows only. Centers the frame over the owner's top-level window, or over the
// screen's available area when there is no owner; an invalid area leaves the window where it is.
void CWnd::CenterWindow(CWnd *pAlternateOwner)
{
    if (!m_pWidget || !m_pWidget->isWindow())
        return;
    CWnd *owner = pAlternateOwner ? pAlternateOwner : GetOwner();
    QRect area;
    if (owner && owner->GetWidget())
        area = owner->GetWidget()->window()->frameGeometry();
    else if (QScreen *s = m_pWidget->screen())
        area = s->availableGeometry();
    if (area.isValid()) {
        QRect g = m_pWidget->frameGeometry();
        g.moveCenter(area.center());
        m_pWidget->move(g.topLeft());
    }
}

// --- Fonts ---------------------------------------------------------------------------------
void CWnd::SetFont(CFont *pFont, BOOL)
{
    if (!m_pWidget || !pFont)
        return;
    AfxWndRegistry::get().ensure(m_pWidget).font = pFont;
    m_pWidget->setFont(pFont->GetQFont());
}

// Returns the CFont given to SetFont. Otherwise it returns a per-object CFont refreshed from the
// widget's font on every call, owned by this object and dropped on unbind.
CFont *CWnd::GetFont() const
{
    if (!m_pWidget)
        return nullptr;
    if (AfxWndInfo *info = AfxWndRegistry::get().find(m_pWidget))
        if (info->font)
            return info->font;
    auto *self = const_cast<CWnd *>(this);
    if (!self->m_pWidgetFont)
        self->m_pWidgetFont = std::make_unique<CFont>();
    // Resets validity so that SetQFont can load the widget's current font.
    self->m_pWidgetFont->DeleteObject();
    self->m_pWidgetFont->SetQFont(m_pWidget->font());
    return self->m_pWidgetFont.get();
}

// Returns a new context on every call, measuring with the widget's font or, when unbound, the
// application font; ReleaseDC deletes it.
CDC *CWnd::GetDC() { return new CDC(m_pWidget ? m_pWidget->font() : QApplication::font()); }

// Returns 1 when a context was given and 0 for null.
int CWnd::ReleaseDC(CDC *pDC)
{
    delete pDC;
    return pDC ? 1 : 0;
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (g_winHelpHandler)
        g_winHelpHandler(this, dwData, nCmd);
    else
        AfxWinHelp(dwData, nCmd);
}

// Returns 0 for an unbound object. The callback fires OnTimer only while the widget exists and is
// still bound to this object.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void *)
{
    if (!m_pWidget)
        return 0;
    QPointer<QWidget> w = m_pWidget;
    return AfxSetTimer(this, nIDEvent, nElapse, [this, w](UINT_PTR id) {
        if (w && FromWidget(w) == this)
            OnTimer(id);
    });
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return AfxKillTimer(this, nIDEvent); }

// --- Dialog items --------------------------------------------------------------------------
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd *c = GetDlgItem(nID))
        c->SetWindowText(lpszString);
}

// rString is cleared first, so a missing item gives empty text and 0.
int CWnd::GetDlgItemText(int nID, CString &rString) const
{
    rString.Empty();
    if (CWnd *c = GetDlgItem(nID))
        c->GetWindowText(rString);
    return rString.GetLength();
}

// Any text outside the accepted form returns 0 with *lpTrans FALSE. Unsigned values above
// 0xFFFFFFFF fail, and signed mode accepts -2147483648..2147483647; "-12" comes back as
// 0xFFFFFFF4.
UINT CWnd::GetDlgItemInt(int nID, BOOL *lpTrans, BOOL bSigned) const
{
    if (lpTrans)
        *lpTrans = FALSE;
    CWnd *c = GetDlgItem(nID);
    if (!c)
        return 0;
    CString text;
    c->GetWindowText(text);
    // Leading blanks, an optional sign ('-' only when signed), decimal digits, trailing blanks.
    const char *p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    if (bSigned && (*p == '-' || *p == '+')) {
        neg = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + unsigned(*p - '0');
        // Checked after each digit, so the 64-bit accumulator can never overflow.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (bSigned) {
        // 0x80000000 is allowed only when negative, which gives INT_MIN.
        if ((!neg && v > unsigned(INT_MAX)) || (neg && v > 0x80000000ull))
            return 0;
        if (lpTrans)
            *lpTrans = TRUE;
        long long sv = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
        return static_cast<UINT>(static_cast<int>(sv));
    }
    if (lpTrans)
        *lpTrans = TRUE;
    return static_cast<UINT>(v);
}

// Signed mode prints the bits as an int, so 0xFFFFFFFF shows as -1.
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

// Partial state (2) applies only to check boxes; other buttons treat any nonzero value as checked.
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    CWnd *c = GetDlgItem(nIDButton);
    if (!c)
        return;
    if (auto *cb = qobject_cast<QCheckBox *>(c->GetWidget()))
        cb->setCheckState(nCheck == 2 ? Qt::PartiallyChecked : (nCheck ? Qt::Checked : Qt::Unchecked));
    else if (auto *b = qobject_cast<QAbstractButton *>(c->GetWidget()))
        b->setChecked(nCheck != 0);
}

// Returns 2 for a partially checked check box; missing items and non-button items give 0.
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd *c = GetDlgItem(nIDButton);
    if (!c)
        return 0;
    if (auto *cb = qobject_cast<QCheckBox *>(c->GetWidget()))
        return cb->checkState() == Qt::PartiallyChecked ? 2 : (cb->checkState() == Qt::Checked ? 1 : 0);
    if (auto *b = qobject_cast<QAbstractButton *>(c->GetWidget()))
        return b->isChecked() ? 1 : 0;
    return 0;
}

// Every ID in the range is set, and only nIDCheckButton is checked; missing IDs are skipped.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}

// Returns the lowest checked ID in the range, or 0 if none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

// --- Messages ------------------------------------------------------------------------------
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget)
        return 0;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT r = 0;
        OnNotify(wParam, lParam, &r);
        return r;
    }
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_NEXTDLGCTL: {
        CWnd *target = nullptr;
        // A nonzero lParam means wParam is the handle to focus. Otherwise a nonzero wParam moves
        // to the previous control and zero to the next, starting from the focused control.
        if (lParam)
            target = FromHandle(reinterpret_cast<HWND>(wParam));
        else
            target = GetNextDlgTabItem(GetFocus(), wParam != 0);
        if (target && target->GetWidget()) {
            // As the dialog manager does: an edit field gets its whole text selected.
            target->GetWidget()->setFocus(Qt::TabFocusReason);
            if (auto *e = qobject_cast<QLineEdit *>(target->GetWidget()))
                e->selectAll();
        }
        return 0;
    }
    default:
        break;
    }
    if (const AFX_MSGMAP_ENTRY *e = FindMessageEntry(message, 0, 0)) {
        AfxMessageArgs args{wParam, lParam, 0};
        e->pfn(this, 0, 0, &args);
        return args.result;
    }
    return 0;
}

// Queued to the widget's thread. At delivery the message goes to whatever object is then bound,
// and it is dropped if the widget is gone or has no object.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget)
        return FALSE;
    QPointer<QWidget> w = m_pWidget;
    QMetaObject::invokeMethod(
        m_pWidget,
        [w, message, wParam, lParam]() {
            if (CWnd *p = FromWidget(w))
                p->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

// The low word of wParam is the ID and the high word the code. With a control handle, the control
// first gets the command reflected. Without one, a CN_COMMAND must pass the update handlers before
// this object's command handlers are searched.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    if (hCtl) {
        if (CWnd *pCtl = FromHandle(hCtl))
            if (pCtl != this && pCtl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
                return TRUE;
    } else if (nCode == CN_COMMAND) {
        // A menu or accelerator command runs only when its update handler allows it.
        CCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // Blocked only when a handler explicitly disabled the command; with no update handler the
        // command runs.
        if (state.m_bEnableChanged && !state.m_bEnabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Reflects to the sending control first, then dispatches as WM_NOTIFY with the notification code,
// passing the result pointer in AFX_NOTIFY.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *pResult)
{
    NMHDR *p = reinterpret_cast<NMHDR *>(lParam);
    if (!p)
        return FALSE;
    if (CWnd *pCtl = FromHandle(p->hwndFrom))
        if (pCtl != this && pCtl->OnChildNotify(WM_NOTIFY, p->idFrom, lParam, pResult))
            return TRUE;
    AFX_NOTIFY n{pResult, p};
    return OnCmdMsg(UINT(p->idFrom), MAKELONG(p->code, WM_NOTIFY), &n, nullptr);
}

// Reflected messages match entries with ID 0 and message WM_REFLECT_BASE plus the original
// message, carrying the notification code. A null pResult is replaced by a local so that handlers
// can always write a result.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    if (message == WM_COMMAND)
        return OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    if (message == WM_NOTIFY) {
        NMHDR *p = reinterpret_cast<NMHDR *>(lParam);
        LRESULT dummy = 0;
        AFX_NOTIFY n{pResult ? pResult : &dummy, p};
        return OnCmdMsg(0, MAKELONG(p->code, WM_REFLECT_BASE + WM_NOTIFY), &n, nullptr);
    }
    return FALSE;
}

// Sends this control's ID and code to the parent's OnCommand, which reflects back here first. A
// top-level window, or a window with no parent, only reaches its own reflected handlers. Nothing
// is sent while the window or an ancestor is in DestroyWindow.
void CWnd::NotifyParentCommand(UINT nCode)
{
    if (!m_pWidget || AfxIsWindowBeingDestroyed(m_pWidget))
        return;
    WPARAM wp = MAKEWPARAM(GetDlgCtrlID(), nCode);
    LPARAM lp = reinterpret_cast<LPARAM>(m_hWnd);
    CWnd *parent = GetParent();
    if (parent && !m_pWidget->isWindow())
        parent->OnCommand(wp, lp);
    else
        OnChildNotify(WM_COMMAND, wp, lp, nullptr);
}

// Fills in the sender fields, so callers set only the code; returns the result a handler stored, 0
// by default.
LRESULT CWnd::NotifyParent(NMHDR *pNMHDR)
{
    LRESULT result = 0;
    if (!m_pWidget || !pNMHDR || AfxIsWindowBeingDestroyed(m_pWidget))
        return 0;
    pNMHDR->hwndFrom = m_hWnd;
    pNMHDR->idFrom = UINT_PTR(GetDlgCtrlID());
    CWnd *parent = GetParent();
    if (parent && !m_pWidget->isWindow())
        parent->OnNotify(WPARAM(pNMHDR->idFrom), reinterpret_cast<LPARAM>(pNMHDR), &result);
    else
        OnChildNotify(WM_NOTIFY, WPARAM(pNMHDR->idFrom), reinterpret_cast<LPARAM>(pNMHDR), &result);
    return result;
}

// Describes the item (this window when hItem is null or does not resolve) and the cursor position,
// then starts OnHelpInfo at this window, not at the item.
BOOL CWnd::SendHelp(HWND hItem)
{
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    CWnd *item = hItem ? FromHandle(hItem) : this;
    info.hItemHandle = item ? item->GetSafeHwnd() : m_hWnd;
    info.iCtrlId = item ? item->GetDlgCtrlID() : GetDlgCtrlID();
    QPoint g = QCursor::pos();
    info.MousePos.x = g.x();
    info.MousePos.y = g.y();
    return OnHelpInfo(&info);
}

// Help for a widget goes to its nearest bound ancestor.
void AfxContextHelpAt(QWidget *w)
{
    if (CWnd *p = CWnd::FromWidgetOrAncestor(w))
        p->SendHelp();
}

BOOL CWnd::OnHelpInfo(HELPINFO *pHelpInfo)
{
    // Unhandled help goes to the parent of a child window, or the owner of a top-level one.
    CWnd *next = GetParent();
    // The self check stops a window that is its own parent from recursing forever.
    return next && next != this ? next->OnHelpInfo(pHelpInfo) : FALSE;
}

void CWnd::OnDestroy() {}

// Auto handles delete themselves here; WidgetGone and DestroyWindow call this as their last step.
void CWnd::PostNcDestroy()
{
    if (m_bAutoHandle)
        delete this;
}

void CWnd::OnSetFocus(CWnd *) {}
void CWnd::OnKillFocus(CWnd *) {}
void CWnd::OnSize(UINT, int, int) {}
// By default, closing a window destroys it.
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnContextMenu(CWnd *, CPoint) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) {}

// ---------------------------------------------------------------------------------------
// Handle functions
BOOL IsWindow(HWND hWnd) { return hWnd && AfxWndRegistry::get().find(CWnd::WidgetOf(hWnd)) ? TRUE : FALSE; }

// Both handles must be registered, and resolving them may create auto handles.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    if (!IsWindow(hWndParent) || !IsWindow(hWnd))
        return FALSE;
    CWnd *p = CWnd::FromHandle(hWndParent);
    CWnd *c = CWnd::FromHandle(hWnd);
    return p && c && p->IsChild(c) ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd)
{
    CWnd *w = IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    CWnd *p = w ? w->GetParent() : nullptr;
    return p ? p->GetSafeHwnd() : nullptr;
}

HWND GetFocus()
{
    CWnd *f = CWnd::GetFocus();
    return f ? f->GetSafeHwnd() : nullptr;
}

// Returns the previous focus even when hWnd is not a window.
HWND SetFocus(HWND hWnd)
{
    HWND old = GetFocus();
    if (CWnd *w = IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr)
        w->SetFocus();
    return old;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    CWnd *d = IsWindow(hDlg) ? CWnd::FromHandle(hDlg) : nullptr;
    CWnd *c = d ? d->GetDlgItem(nIDDlgItem) : nullptr;
    return c ? c->GetSafeHwnd() : nullptr;
}

// Reads the ID straight from the registry without resolving an object.
int GetDlgCtrlID(HWND hWnd) { return IsWindow(hWnd) ? AfxGetWidgetCtrlID(CWnd::WidgetOf(hWnd)) : 0; }

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd *w = IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd *w = IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd *w = IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    return w ? w->IsWindowVisible() : FALSE;
}
