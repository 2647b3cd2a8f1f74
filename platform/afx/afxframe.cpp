// Application, document templates, documents, views and frames; command routing and the
// update-UI passes.
#include "afxframe.h"
#include "afxres.h"
#include "afxseams.h"
#include "afxsvc.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QListView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>
#include <cstdio>
#include <deque>
#include <malloc.h>
#include <map>
#include <memory>
#include <set>

namespace {

CWinApp *&currentApp()
{
    static CWinApp *app = nullptr;
    return app;
}

// Never destroyed: frames may still go during the program's exit.
std::set<CFrameWnd *> &liveFrames()
{
    static auto *s = new std::set<CFrameWnd *>;
    return *s;
}

bool &appRunning()
{
    static bool running = false;
    return running;
}

// The prompt of command nID: the part of its string before the first newline.
CString commandPrompt(UINT nID)
{
    // Example: a string "Open a document\nOpen" gives "Open a document"; a string without a
    // newline is returned whole.
    CString s = LoadResString(nID);
    int nl = s.Find('\n');
    return nl >= 0 ? s.Left(nl) : s;
}

// The update-UI state of one menu entry, applied to the entry itself.
class AfxMenuCmdUI : public CCmdUI {
public:
    // Each override records the state in the base CCmdUI, then writes it into the menu entry at
    // m_nIndex. A null m_pMenu, or an index at or past the end of the entries, leaves the menu
    // untouched.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        if (auto *v = m_pMenu ? m_pMenu->Entries() : nullptr) {
            if (m_nIndex < v->size()) {
                AfxMenuEntry &e = (*v)[m_nIndex];
                // Both the check flag and the radio-mark flag are cleared first. So SetCheck after
                // an earlier SetRadio leaves a plain check mark, and a zero nCheck leaves neither.
                e.flags &= ~UINT(MF_CHECKED | MFT_RADIOCHECK);
                if (nCheck) e.flags |= MF_CHECKED;
            }
        }
    }
    void SetRadio(BOOL bOn) override
    {
        // The base state stores a radio choice as check state 1 or 0; the entry gets the check
        // flag and the radio-mark flag together.
        CCmdUI::SetCheck(bOn ? 1 : 0);
        if (auto *v = m_pMenu ? m_pMenu->Entries() : nullptr) {
            if (m_nIndex < v->size()) {
                AfxMenuEntry &e = (*v)[m_nIndex];
                e.flags &= ~UINT(MF_CHECKED | MFT_RADIOCHECK);
                if (bOn) e.flags |= MF_CHECKED | MFT_RADIOCHECK;
            }
        }
    }
    void SetText(LPCTSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        if (auto *v = m_pMenu ? m_pMenu->Entries() : nullptr)
            if (m_nIndex < v->size()) (*v)[m_nIndex].text = lpszText ? lpszText : "";
    }
};

// The frame a window belongs to: itself, or the frame of its top-level window.
CFrameWnd *frameOf(CWnd *pWnd)
{
    // A view is resolved through its parent frame even when nested in other windows. Any other
    // window falls back to its top-level parent, which gives null when that is not a frame.
    if (!pWnd) return nullptr;
    if (auto *f = dynamic_cast<CFrameWnd *>(pWnd)) return f;
    if (auto *v = dynamic_cast<CView *>(pWnd)) return v->GetParentFrame();
    return dynamic_cast<CFrameWnd *>(pWnd->GetTopLevelParent());
}

// Installs the frame module's part of menus and the focus tracking of views, once.
// The update-UI pass runs whenever the thread's event loop falls idle: in the main loop and in
// every modal loop as well (the logon dialog runs before the main loop does), so the toolbar
// shows its commands' rules from the first moment the window is seen.
void installIdleHook()
{
    // The dispatcher hooked last. QPointer turns null when it is destroyed, so a new dispatcher is
    // connected again rather than skipped.
    static QPointer<QAbstractEventDispatcher> hooked;
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    if (!d || hooked == d) return;
    hooked = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, []() {
        // Guards against re-entry: if OnIdle reaches code that runs a nested event loop, that
        // loop's aboutToBlock would otherwise start a second pass inside the first.
        static bool inIdle = false;
        CWinApp *app = AfxGetApp();
        if (inIdle || !app) return;
        inIdle = true;
        app->OnIdle(0);
        inIdle = false;
    });
}

void installFrameHooks()
{
    // The idle hook is tried on every call, before the once-only guard, because an early call can
    // come before any dispatcher exists.
    installIdleHook();
    static bool done = false;
    if (done) return;
    done = true;
    // A menu opened for a window gets its update pass from that window's frame; a window with no
    // frame leaves the menu's states as they are.
    AfxSetMenuUpdateFn([](CMenu *menu, CWnd *owner) {
        if (CFrameWnd *f = frameOf(owner)) f->UpdateMenuCommands(menu);
    });
    AfxSetMenuCommandFn([](CWnd *wnd, UINT id) {
        // Commands chosen from such menus are sent synchronously as WM_COMMAND, and only to a
        // window that still has a handle.
        if (wnd && wnd->GetSafeHwnd()) wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    });
    if (qApp) {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
            // The view that gets the focus becomes its frame's active view.
            for (QWidget *w = now; w; w = w->parentWidget()) {
                if (auto *v = dynamic_cast<CView *>(CWnd::FromWidget(w))) {
                    if (CFrameWnd *f = v->GetParentFrame())
                        if (f->GetActiveView() != v) f->SetActiveView(v, TRUE);
                    return;
                }
                if (w->isWindow()) return;
            }
        });
    }
}

} // namespace

// ======================================================================================
// CDocument
IMPLEMENT_DYNAMIC(CDocument, CObject)

CDocument::CDocument() = default;

// Each attached view has its document pointer cleared but is not deleted, and the template drops
// the document.
CDocument::~CDocument()
{
    // Views that outlive their document forget it.
    for (CView *v : m_viewList) v->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }

void CDocument::AddView(CView *pView)
{
    // A null view, or one already listed, is ignored, so adding twice does not list it twice.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView *pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    // A view not in the list is ignored, and its document pointer is left as it is.
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

// m_bClosing keeps a view removed during OnCloseDocument from starting a second close. With
// auto-delete off, the document survives losing its last view.
void CDocument::OnChangedViewList()
{
    // The last view gone: the document goes too.
    if (m_viewList.empty() && m_bAutoDelete && !m_bClosing) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const
{
    // Positions are 1-based indexes stored in the pointer value, so null can mean the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CView *CDocument::GetNextView(POSITION &rPosition) const
{
    // Example with three views: position 1 gives index 0, returns the first view and sets position
    // 2. Position 3 gives index 2, returns the last view and sets the position to null.
    size_t i = size_t(reinterpret_cast<uintptr_t>(rPosition)) - 1;
    if (!rPosition || i >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView *v = m_viewList[i];
    rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return v;
}

void CDocument::UpdateAllViews(CView *pSender, LPARAM lHint, CObject *pHint)
{
    std::vector<CView *> views = m_viewList;   // a view may go away meanwhile
    // Each copied view is checked against the live list before the call, so a view removed by an
    // earlier view's OnUpdate is skipped; the sender is never updated.
    for (CView *v : views)
        if (v != pSender && std::find(m_viewList.begin(), m_viewList.end(), v) != m_viewList.end())
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    // The base version always succeeds; OpenDocumentFile destroys the new frame when an override
    // returns FALSE.
    DeleteContents();
    m_bModified = FALSE;
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // A second call, including one reached from OnChangedViewList during DeleteContents, returns
    // at once.
    if (m_bClosing) return;
    m_bClosing = TRUE;
    DeleteContents();
    // After delete this no member may be touched. A document that is not auto-deleted has its flag
    // reset so it can be closed again later.
    if (m_bAutoDelete) delete this;
    else m_bClosing = FALSE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // The document's own map comes first. Only commands and update requests go on to the template;
    // other notification codes stop here.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    return command && m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ======================================================================================
// CView
IMPLEMENT_DYNAMIC(CView, CObject)

CView::CView() { installFrameHooks(); }

CView::~CView()
{
    // Every live frame whose active view is this one forgets it, so later command routing or
    // GetActiveDocument cannot reach a deleted view.
    for (CFrameWnd *f : liveFrames())
        if (f->m_pViewActive == this) f->m_pViewActive = nullptr;
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd *CView::GetParentFrame() const
{
    // The search starts at the widget's parent and returns the nearest enclosing frame. It gives
    // null for a view with no window or no frame above it.
    QWidget *w = GetWidget();
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *f = dynamic_cast<CFrameWnd *>(CWnd::FromWidget(p))) return f;
    return nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCT &) { return TRUE; }

QWidget *CView::CreateViewWidget(QWidget *parent) { return new QWidget(parent); }

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                   UINT nID, CCreateContext *pContext)
{
    // A view that already has a window cannot be created twice.
    if (GetSafeHwnd()) return FALSE;
    CREATESTRUCT cs;
    cs.style = dwStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.lpCreateParams = pContext;
    // PreCreateWindow may change cs or cancel creation. The style it leaves is stored in
    // m_dwCreateStyle before the widget is made, because the tree and list views read it in
    // CreateViewWidget.
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwCreateStyle = cs.style;
    QWidget *w = CreateViewWidget(pParentWnd ? pParentWnd->GetWidget() : nullptr);
    if (!w) return FALSE;
    // If attaching fails, the widget is deleted here, since nothing else owns it yet.
    if (!Attach(w, TRUE)) {
        delete w;
        return FALSE;
    }
    AfxSetWidgetCtrlID(w, int(nID));
    // The visible bit is held back and applied after the geometry. Geometry is set only when a
    // size is positive, so the empty rectangle CreateView passes leaves placement to the frame's
    // layout.
    AfxSetWidgetStyle(w, cs.style & ~(WS_VISIBLE), 0);
    if (cs.cx > 0 || cs.cy > 0) w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    if (cs.style & WS_VISIBLE) w->show();
    // Joining the document last means a view whose creation failed never enters its document's
    // view list.
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return TRUE;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView *, LPARAM, CObject *) { Invalidate(); }

void CView::OnActivateView(BOOL bActivate, CView *pActivateView, CView *)
{
    // Only the view being activated acts; a deactivation, or a call about another view, does
    // nothing.
    if (!bActivate || pActivateView != this || !GetWidget()) return;
    // The active view has the focus (unless it is already somewhere inside it).
    QWidget *fw = QApplication::focusWidget();
    if (fw && (fw == GetWidget() || GetWidget()->isAncestorOf(fw))) return;
    SetFocus();
}

void CView::OnRButtonDown(UINT, CPoint) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // After the view's own map, commands and update requests go to its document, which tries its
    // template in turn.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    return command && m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    auto *p = reinterpret_cast<NMHDR *>(lParam);
    // Only notifications sent by the view's own control are reflected to the view's map. The code
    // goes in the low word and WM_REFLECT_BASE + WM_NOTIFY in the high word. A local result takes
    // handlers' writes when the caller passed none, and unhandled notifications reach
    // CWnd::OnNotify.
    CWnd *ctl = GetViewControl();
    if (p && ctl && p->hwndFrom && p->hwndFrom == ctl->GetSafeHwnd()) {
        LRESULT dummy = 0;
        AFX_NOTIFY n{pResult ? pResult : &dummy, p};
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(p->code, WM_REFLECT_BASE + WM_NOTIFY), &n, nullptr)) return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// A view is deleted with its window, so its owner must not delete it again after the window is
// destroyed.
void CView::PostNcDestroy() { delete this; }

// Tree and list views: the view's window holds its control, which fills it.
namespace {
QWidget *makeViewContainer(QWidget *parent)
{
    // No margins or spacing, so the single control added later covers the whole view.
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}

} // namespace

IMPLEMENT_DYNAMIC(CTreeView, CView)

CTreeView::CTreeView() { m_tree.m_pView = this; }
CTreeView::~CTreeView() = default;

BOOL CTreeView::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.lpszClass = "SysTreeView32";
    return CView::PreCreateWindow(cs);
}

QWidget *CTreeView::CreateViewWidget(QWidget *parent)
{
    // If the control cannot be attached, the container is deleted and null is returned, which
    // makes CView::Create fail.
    QWidget *box = makeViewContainer(parent);
    m_tree.CreateEngine(box);
    QWidget *w = m_tree.GetTreeWidget();
    if (!m_tree.Attach(w, FALSE)) {
        delete box;
        return nullptr;
    }
    // The control takes the first pane's ID and the view's creation style plus WS_CHILD and
    // WS_VISIBLE, so bits chosen in PreCreateWindow reach the control. The focus proxy passes
    // focus given to the view on to the control.
    AfxSetWidgetCtrlID(w, int(AFX_IDW_PANE_FIRST));
    AfxSetWidgetStyle(w, (m_dwCreateStyle | WS_CHILD | WS_VISIBLE), 0);
    m_tree.ApplyStyle();
    box->layout()->addWidget(w);
    box->setFocusProxy(w);
    return box;
}

IMPLEMENT_DYNAMIC(CListView, CView)

CListView::CListView() { m_list.m_pView = this; }
CListView::~CListView() = default;

BOOL CListView::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

QWidget *CListView::CreateViewWidget(QWidget *parent)
{
    // Built the same way as the tree view's container, with the list control inside.
    QWidget *box = makeViewContainer(parent);
    m_list.CreateEngine(box);
    QWidget *w = m_list.GetListView();
    if (!m_list.Attach(w, FALSE)) {
        delete box;
        return nullptr;
    }
    AfxSetWidgetCtrlID(w, int(AFX_IDW_PANE_FIRST));
    AfxSetWidgetStyle(w, (m_dwCreateStyle | WS_CHILD | WS_VISIBLE), 0);
    m_list.ApplyStyle();
    box->layout()->addWidget(w);
    box->setFocusProxy(w);
    return box;
}

namespace {
// Copies the control-specific style bits from one window to the other, once.
void syncControlStyle(CWnd *from, CWnd *to, LPSTYLESTRUCT ss)
{
    // depth is nonzero while one window's style is copied onto the other. ModifyStyle on the
    // target fires the target's OnStyleChanged, which would copy straight back; the guard stops
    // that echo.
    static int depth = 0;
    if (depth || !to || !to->GetSafeHwnd() || !ss) return;
    // Only the low 16 bits, the control-specific styles, are compared. Example: old 0x0003 and new
    // 0x0005 give changed 0x0006, so 0x0002 is removed from the target and 0x0004 added, while
    // 0x0001 stays as the target has it.
    DWORD changed = (ss->styleOld ^ ss->styleNew) & 0xFFFF;
    if (!changed) return;
    ++depth;
    to->ModifyStyle(changed & ss->styleOld & ~ss->styleNew, changed & ss->styleNew);
    --depth;
    (void)from;
}
} // namespace

void CView::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    // Style changes go from the view to its control, and the two control classes below send theirs
    // back to the view, so both keep the same low style bits.
    if (nStyleType == GWL_STYLE) syncControlStyle(this, GetViewControl(), lpStyleStruct);
}

void AfxViewTreeCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    CTreeCtrl::OnStyleChanged(nStyleType, lpStyleStruct);
    if (nStyleType == GWL_STYLE) syncControlStyle(this, m_pView, lpStyleStruct);
}

void AfxViewListCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    CListCtrl::OnStyleChanged(nStyleType, lpStyleStruct);
    if (nStyleType == GWL_STYLE) syncControlStyle(this, m_pView, lpStyleStruct);
}

void AfxViewTreeCtrl::OnControlRButtonDown(UINT nFlags, CPoint point)
{
    // Right clicks on the control go to the owning view; CView's default does nothing with them.
    if (m_pView) m_pView->OnRButtonDown(nFlags, point);
}

void AfxViewListCtrl::OnControlRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pView) m_pView->OnRButtonDown(nFlags, point);
}

// ======================================================================================
// CFrameWnd
IMPLEMENT_DYNAMIC(CFrameWnd, CObject)

namespace {
// Turns the window's close button into OnClose.
class AfxFrameCloseFilter : public QObject {
public:
    explicit AfxFrameCloseFilter(CFrameWnd *f) : m_f(f) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The close event is ignored and consumed, so Qt does not close the window itself. OnClose
        // decides, and its default destroys the window.
        if (e->type() == QEvent::Close) {
            e->ignore();
            m_f->OnClose();
            return true;
        }
        return false;
    }
    CFrameWnd *m_f;
};
} // namespace

CFrameWnd::CFrameWnd()
{
    installFrameHooks();
    // Registration lets AfxIsLiveFrame, OnIdle and the CView destructor tell whether a frame
    // pointer still names a living frame after frames delete themselves.
    liveFrames().insert(this);
}

CFrameWnd::~CFrameWnd()
{
    liveFrames().erase(this);
    CWinApp *app = AfxGetApp();
    // Clearing the pointer keeps AfxGetMainWnd from returning a deleted frame.
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

QMainWindow *CFrameWnd::GetMainWindowWidget() const { return qobject_cast<QMainWindow *>(GetWidget()); }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT &) { return TRUE; }

BOOL CFrameWnd::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                       LPCTSTR, DWORD dwExStyle, CCreateContext *pContext)
{
    if (GetSafeHwnd()) return FALSE;
    CREATESTRUCT cs;
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!PreCreateWindow(cs)) return FALSE;
    // The window gets no Qt parent even when pParentWnd is given; that window only becomes the
    // owner.
    auto *mw = new QMainWindow(nullptr);
    if (!Attach(mw, TRUE)) {
        delete mw;
        return FALSE;
    }
    mw->setContextMenuPolicy(Qt::NoContextMenu);   // no Qt menu of bars on a right click
    if (pParentWnd) SetOwner(pParentWnd);
    AfxSetWidgetStyle(mw, cs.style & ~WS_VISIBLE, cs.dwExStyle);
    // The filter is a child of the window, so it goes with it and never calls OnClose after the
    // window is gone.
    auto *closeFilter = new AfxFrameCloseFilter(this);
    closeFilter->setParent(mw);  // goes with the window
    mw->installEventFilter(closeFilter);
    if (cs.lpszName) mw->setWindowTitle(CString(cs.lpszName).ToQString());
    // The given size is used only when both width and height are positive. Otherwise the window
    // gets 800 by 560, as LoadFrame's empty rectangle always does.
    if (cs.cx > 0 && cs.cy > 0) mw->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    else mw->resize(800, 560);
    if (OnCreate(&cs) == -1) {
        DestroyWindow();   // PostNcDestroy deletes a frame made from its run-time class
        return FALSE;
    }
    // Layout runs after OnCreate, so a view made by OnCreateClient becomes the central widget
    // before the window is first shown.
    RecalcLayout();
    if (cs.style & WS_VISIBLE) mw->show();
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd *pParentWnd, CCreateContext *pContext)
{
    // The resource number also becomes the help ID. Example: "Accounts\nAccount" gives the title
    // "Accounts"; an empty title passes null to Create, which then sets none.
    m_nIDHelp = nIDResource;
    CString title = LoadResString(nIDResource);
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
    // The menu and the accelerators of the same number, when the resource file has them.
    if (!AfxLoadResourceBytes("MENU", nIDResource).isEmpty() && !m_menu.LoadMenu(nIDResource))
        return FALSE;   // present but malformed: the reason is in AfxGetLastMenuError
    if (!AfxLoadResourceBytes("ACCELERATORS", nIDResource).isEmpty() && !LoadAccelTable(nIDResource)) return FALSE;
    if (!Create(nullptr, title.IsEmpty() ? nullptr : title.GetString(), dwDefaultStyle, CRect(0, 0, 0, 0), pParentWnd,
                nullptr, 0, pContext))
        return FALSE;
    // A missing icon is not an error.
    QIcon icon = AfxLoadIcon(nIDResource);
    if (!icon.isNull() && GetWidget()) GetWidget()->setWindowIcon(icon);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    HACCEL h = AfxLoadAccelTable(nIDResource);
    // A failed load keeps whatever accelerator table the frame already had.
    if (!h) return FALSE;
    m_hAccelTable = h;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // The menu bar is built before the client, and the context records this frame before
    // OnCreateClient runs. A client failure returns -1, which makes Create destroy the window.
    BuildMenuBar();
    auto *ctx = lpcs ? static_cast<CCreateContext *>(lpcs->lpCreateParams) : nullptr;
    if (ctx) ctx->m_pCurrentFrame = this;
    if (!OnCreateClient(lpcs, ctx)) return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext *pContext)
{
    // Without a view class no client is made, and creation still succeeds.
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
    }
    return TRUE;
}

CView *CFrameWnd::CreateView(CCreateContext *pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    // An object that is not a CView is deleted. A view whose Create fails is deleted here too,
    // before it has a window.
    CObject *obj = pContext->m_pNewViewClass->CreateObject();
    auto *view = dynamic_cast<CView *>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) {
        delete view;
        return nullptr;
    }
    // The first view made becomes the active one; later views do not replace it.
    if (!m_pViewActive) m_pViewActive = view;
    return view;
}

void CFrameWnd::SetActiveView(CView *pViewNew, BOOL bNotify)
{
    CView *old = m_pViewActive;
    if (pViewNew == old) return;
    // The new view is stored before any notification. The old view is told first, and the new one
    // only if the old view's handler did not meanwhile pick a different active view.
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew && m_pViewActive == pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument *CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument *pDoc, BOOL bMakeVisible)
{
    // Every view of the frame gets its first update: the views of pDoc (or of all documents).
    std::vector<CView *> views;
    // Collects views among all descendant windows, depth first in GetChildWindows order, including
    // views nested inside other child windows.
    std::function<void(CWnd *)> collect = [&](CWnd *w) {
        for (CWnd *c : w->GetChildWindows()) {
            if (auto *v = dynamic_cast<CView *>(c)) views.push_back(v);
            collect(c);
        }
    };
    collect(this);
    // The first view found becomes active when none is. With pDoc null every view gets
    // OnInitialUpdate; otherwise only views of pDoc do.
    if (!m_pViewActive && !views.empty()) m_pViewActive = views.front();
    for (CView *v : views)
        if (!pDoc || v->GetDocument() == pDoc) v->OnInitialUpdate();
    if (bMakeVisible && GetWidget()) {
        RecalcLayout();
        GetWidget()->show();
        // The active view is told of its activation with no previous view, which gives it the
        // focus unless the focus is already inside it.
        if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, nullptr);
    }
}

void CFrameWnd::RecalcLayout(BOOL)
{
    QMainWindow *mw = GetMainWindowWidget();
    if (!mw) return;
    // The client is the child with the first pane's ID (a view or a splitter).
    if (!mw->centralWidget() || !CWnd::FromWidget(mw->centralWidget())) {
        for (CWnd *c : GetChildWindows()) {
            if (c->GetDlgCtrlID() == int(AFX_IDW_PANE_FIRST) && !dynamic_cast<CControlBar *>(c)) {
                mw->setCentralWidget(c->GetWidget());
                break;
            }
        }
    }
    // Toolbars place their child controls again on every layout pass.
    for (CControlBar *b : m_bars)
        if (auto *tb = dynamic_cast<CToolBar *>(b)) tb->PlaceChildControls();
}

void CFrameWnd::ShowControlBar(CControlBar *pBar, BOOL bShow, BOOL)
{
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::AddControlBar(CControlBar *pBar)
{
    // Null and already-listed bars are ignored; this list is what OnIdleUpdateCmdUI walks.
    if (pBar && std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end()) m_bars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar *pBar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
}

CWnd *CFrameWnd::GetMessageBar()
{
    for (CControlBar *b : m_bars)
        if (dynamic_cast<CStatusBar *>(b) && b->GetDlgCtrlID() == int(AFX_IDW_STATUS_BAR)) return b;
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (auto *sb = dynamic_cast<CStatusBar *>(GetMessageBar())) sb->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SetMessageText(commandPrompt(nID));
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // Commands and update requests go first to the active view, which passes them on to its
    // document and template. Then come the frame's own map and finally the application. Other
    // codes try only the frame's map.
    bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    if (command && m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp *app = AfxGetApp();
    return command && app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG *pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Only key-down messages are matched, only with an accelerator table, and only when the base
    // class did not take the message.
    if (!m_hAccelTable || !pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    UINT vk = UINT(pMsg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = pMsg->message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    UINT ch = 0;
    // ch is the character a letter key would type; other keys pass 0. GetKeyState below zero means
    // the key is down. Example with 'C' (67): Ctrl gives 67 - 64 = 3, Shift gives 67, and no
    // modifier gives 67 + 32 = 99, which is 'c'.
    if (vk >= 'A' && vk <= 'Z') ch = ctrl ? vk - '@' : (shift ? vk : vk + 32);
    UINT cmd = AfxFindAccelerator(m_hAccelTable, vk, shift, ctrl, alt, ch);
    if (!cmd) return FALSE;
    // As a menu command: it runs only when its update rule allows it.
    SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    return TRUE;
}

void CFrameWnd::OnClose()
{
    // The default close only destroys the window; PostNcDestroy then deletes the frame.
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp *app = AfxGetApp();
    // For the main frame the pointer is cleared, and only while Run's loop is active is the loop
    // told to end with code 0. A main frame destroyed before Run, as in a failed start, ends no
    // loop.
    bool wasMain = app && app->m_pMainWnd == this;
    if (wasMain) {
        app->m_pMainWnd = nullptr;
        if (appRunning()) QCoreApplication::exit(0);
    }
    delete this;
}

void CFrameWnd::BuildMenuBar()
{
    QMainWindow *mw = GetMainWindowWidget();
    // Without a window or a loaded menu the bar is left as it is.
    if (!mw || !m_menu.m_hMenu) return;
    QMenuBar *bar = mw->menuBar();
    // Clearing first lets the bar be rebuilt without duplicate menus.
    bar->clear();
    auto *entries = m_menu.Entries();
    for (size_t i = 0; i < entries->size(); ++i) {
        const AfxMenuEntry &e = (*entries)[i];
        // Only top-level entries that open a sub-menu get a menu on the bar; plain top-level
        // commands are skipped.
        if (!e.popup) continue;
        QMenu *qm = bar->addMenu(e.text.ToQString());
        int pos = int(i);
        // Each opening runs an update pass on the current sub-menu and then refills the Qt menu,
        // so enabled, checked and text states are fresh. pos is captured by value because the loop
        // index keeps changing.
        auto fill = [this, qm, pos]() {
            CMenu *sub = m_menu.GetSubMenu(pos);
            if (!sub) return;
            UpdateMenuCommands(sub);
            QPointer<QWidget> self = GetWidget();
            // As the system does, the chosen command arrives once the menu is done: a command
            // that closes this window (Exit) must not delete the menu's action under its feet.
            AfxFillQMenu(qm, sub->m_hMenu, [this, self](UINT id) {
                if (self) PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
        };
        QObject::connect(qm, &QMenu::aboutToShow, qm, fill);
        QObject::connect(qm, &QMenu::hovered, qm, [this](QAction *a) {
            // An action without a nonzero command ID leaves the status text as it is.
            UINT id = a ? a->data().toUInt() : 0;
            if (id) SetMessageText(id);
        });
        QObject::connect(qm, &QMenu::aboutToHide, qm, [this]() { SetMessageText(AFX_IDS_IDLEMESSAGE); });
        // Filled once now so that the entries exist before the first opening.
        if (CMenu *sub = m_menu.GetSubMenu(pos))
            AfxFillQMenu(qm, sub->m_hMenu, [](UINT) {});
    }
}

void CFrameWnd::UpdateMenuCommands(CMenu *pMenu)
{
    // A null menu, or one without entries, is ignored.
    auto *v = pMenu ? pMenu->Entries() : nullptr;
    if (!v) return;
    for (size_t i = 0; i < v->size(); ++i) {
        AfxMenuEntry &e = (*v)[i];
        // Separators get no update. Sub-menus are updated depth first, before their own state is
        // decided from their entries.
        if (e.flags & MF_SEPARATOR) continue;
        if (e.popup) {
            UpdateMenuCommands(pMenu->GetSubMenu(int(i)));
            // Fetched again because the recursive pass may have changed this menu's entries; the
            // reference taken earlier could point at freed storage.
            v = pMenu->Entries();
            if (!v) return;
            // A sub-menu is enabled exactly when one of its entries is: a sub-menu that
            // would open on nothing but disabled entries is disabled itself.
            AfxMenuEntry &sub = (*v)[i];
            // Only direct entries count, with nested sub-menus judged by the flags the recursion
            // just set. Example: a separator plus one grayed entry gives bAny false, so the
            // sub-menu is grayed. One enabled entry clears both the grayed and the disabled flag.
            bool bAny = false;
            if (sub.popup)
                for (const AfxMenuEntry &c : sub.popup->entries)
                    bAny = bAny || !(c.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
            sub.flags = bAny ? (sub.flags & ~UINT(MF_GRAYED | MF_DISABLED)) : (sub.flags | MF_GRAYED);
            continue;
        }
        // Each command entry gets a menu-bound CCmdUI holding its ID and position. DoUpdate then
        // runs with this frame as the start of the route and m_bAutoMenuEnable passed along.
        AfxMenuCmdUI ui;
        ui.m_nID = e.id;
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(v->size());
        ui.m_pMenu = pMenu;
        ui.DoUpdate(this, m_bAutoMenuEnable);
        v = pMenu->Entries();   // a handler may have changed the menu
        if (!v) return;
    }
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (!GetWidget()) return;
    // A copy is walked because an update handler may add or remove bars. A bar removed meanwhile,
    // or one without a window, is skipped.
    std::vector<CControlBar *> bars = m_bars;
    for (CControlBar *b : bars)
        if (std::find(m_bars.begin(), m_bars.end(), b) != m_bars.end() && b->GetSafeHwnd())
            b->OnUpdateCmdUI(this, TRUE);
}

// ======================================================================================
// Document templates
CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass, const CRuntimeClass *pFrameClass,
                           const CRuntimeClass *pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

CDocument *CDocTemplate::CreateNewDocument()
{
    // Without a document class nothing is made, and a created object that is not a CDocument is
    // deleted.
    if (!m_pDocClass) return nullptr;
    CObject *obj = m_pDocClass->CreateObject();
    auto *doc = dynamic_cast<CDocument *>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    // Registering makes the template the document's next stop for commands and lets a
    // multi-document template list it.
    AddDocument(doc);
    return doc;
}

CFrameWnd *CDocTemplate::CreateNewFrame(CDocument *pDoc, CFrameWnd *)
{
    if (!m_pFrameClass) return nullptr;
    CObject *obj = m_pFrameClass->CreateObject();
    auto *frame = dynamic_cast<CFrameWnd *>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // The context carries the document, the view class and this template into frame creation. It
    // lives on this stack frame, so it is valid only during LoadFrame.
    CCreateContext ctx;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    // Every frame gets WS_OVERLAPPEDWINDOW and no parent. The template's resource number supplies
    // its title, menu, accelerators and icon.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &ctx)) {
        // A window that was made went with its frame object (PostNcDestroy); a frame that
        // failed before it had a window is deleted here.
        if (AfxIsLiveFrame(frame) && !frame->GetSafeHwnd()) delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible)
{
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument *pDoc)
{
    // Only the back-pointer is set; the base template keeps no list.
    if (pDoc) pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument *pDoc)
{
    // A document registered with another template is left untouched.
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass,
                                     const CRuntimeClass *pFrameClass, const CRuntimeClass *pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // The base version is called by name, so only the documents' back-pointers are cleared. The
    // documents are not deleted and may outlive the template.
    std::vector<CDocument *> docs = m_docList;
    for (CDocument *d : docs) CDocTemplate::RemoveDocument(d);
}

void CMultiDocTemplate::AddDocument(CDocument *pDoc)
{
    if (!pDoc) return;
    CDocTemplate::AddDocument(pDoc);
    // A document is listed at most once.
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument *pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CDocument *CMultiDocTemplate::GetNextDoc(POSITION &rPos) const
{
    // Decoded as in CDocument::GetNextView: the index is the position minus 1, and the position
    // after the last document is null.
    size_t i = size_t(reinterpret_cast<uintptr_t>(rPos)) - 1;
    if (!rPos || i >= m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return m_docList[i];
}

CDocument *CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    (void)lpszPathName;   // documents of this system have no files
    // Every call makes a new empty document with its own frame.
    CDocument *doc = CreateNewDocument();
    if (!doc) return nullptr;
    // Turned off because a view that joins the document and is then destroyed during a failed
    // frame creation would otherwise delete the document. Below, this function deletes the
    // document itself when no frame results.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;   // not while the frame is made
    CFrameWnd *frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        return nullptr;
    }
    // OnNewDocument runs only after the frame and its views exist.
    if (!doc->OnNewDocument()) {
        frame->DestroyWindow();   // the document goes with its last view
        return nullptr;
    }
    // The new document's views get their first update, and the frame is shown when bMakeVisible.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// ======================================================================================
// CWinApp
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // m_pszAppName points into m_strAppName and stays null while no name is given.
    if (lpszAppName) m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName.IsEmpty() ? nullptr : m_strAppName.GetString();
    // Registering here makes the application reachable through AfxGetApp before InitApplication; a
    // later CWinApp replaces it.
    currentApp() = this;
}

CWinApp::~CWinApp()
{
    // The application owns its templates and deletes them.
    for (CDocTemplate *t : m_templates) delete t;
    m_templates.clear();
    if (currentApp() == this) currentApp() = nullptr;
}

CWinApp *AfxGetApp() { return currentApp(); }

bool AfxIsLiveFrame(const CFrameWnd *pFrame)
{
    // True only for a frame constructed and not yet destroyed; null gives false.
    return pFrame && liveFrames().count(const_cast<CFrameWnd *>(pFrame));
}

CWnd *AfxGetMainWnd()
{
    CWinApp *app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// No set-up is done; the call always reports success.
BOOL AfxEnableControlContainer() { return TRUE; }

BOOL CWinApp::InitApplication()
{
    installFrameHooks();
    // Message boxes and the help window are captioned with the name given to the application,
    // or else with its title from the resource library (AfxGetAppName).
    const bool named = !m_strAppName.IsEmpty();
    if (!named) {
        // An unnamed application takes the Qt application name, or else the program file's name
        // without directory and suffix; a program file named ledger.bin gives ledger.
        QString name = QCoreApplication::applicationName();
        if (name.isEmpty()) name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
        m_strAppName = CString::FromQString(name);
    }
    m_pszAppName = m_strAppName.GetString();
    AfxSetAppName(named ? m_pszAppName : nullptr);
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

// Returns the code Run stored from the event loop.
int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::PreTranslateMessage(MSG *) { return FALSE; }

// FALSE tells the caller no more idle work is wanted. Frames other than the main one get no update
// here.
BOOL CWinApp::OnIdle(LONG)
{
    // Only a frame that still lives: the main-window pointer may be stale while it closes.
    for (CFrameWnd *f : liveFrames())
        if (static_cast<CWnd *>(f) == m_pMainWnd) {
            f->OnIdleUpdateCmdUI();
            break;
        }
    return FALSE;
}

int CWinApp::Run()
{
    // Hooking again covers a dispatcher that did not exist at earlier calls; for an already hooked
    // dispatcher the call does nothing.
    installIdleHook();
    appRunning() = true;
    // Without a main window no loop runs, and the exit code is 0.
    m_nExitCode = m_pMainWnd ? QApplication::exec() : 0;
    appRunning() = false;
    return ExitInstance();
}

void CWinApp::AddDocTemplate(CDocTemplate *pTemplate)
{
    // Null is ignored. The application then owns the template and deletes it in its destructor.
    if (pTemplate) m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CDocTemplate *CWinApp::GetNextDocTemplate(POSITION &pos) const
{
    size_t i = size_t(reinterpret_cast<uintptr_t>(pos)) - 1;
    if (!pos || i >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_templates.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return m_templates[i];
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    // One handle per icon number of the current resource library.
    static std::map<std::pair<HINSTANCE, UINT>, HICON> byId;
    // The cache is keyed by resource handle as well, so switching resource library loads icons
    // anew. A failed load is not cached and is tried again on the next call.
    auto key = std::make_pair(AfxGetResourceHandle(), nIDResource);
    auto it = byId.find(key);
    if (it != byId.end()) return it->second;
    HICON h = AfxHandleFromIcon(AfxLoadIcon(nIDResource));
    if (h) byId[key] = h;
    return h;
}

// No standard icons are provided; the result is always null.
HICON CWinApp::LoadStandardIcon(LPCTSTR) const { return nullptr; }

void CWinApp::SetHelpFilePath(LPCTSTR lpszPath)
{
    m_strHelpFilePath = lpszPath ? lpszPath : "";
    // The pointer points into m_strHelpFilePath and is renewed on every call; a null path sets an
    // empty one.
    m_pszHelpFilePath = m_strHelpFilePath.GetString();
    AfxSetHelpFilePath(m_pszHelpFilePath);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) { AfxWinHelp(dwData, nCmd); }

void CWinApp::OnFileNew()
{
    // Only the first registered template is used, and its result is not checked.
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // Documents of this system are not kept in files: there is nothing to open.
}

void CWinApp::OnAppExit()
{
    // Sends WM_CLOSE synchronously to the main window; with no main window nothing happens.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// The memory the machine has available (MemAvailable: free, and what its caches would give
// back), in bytes; 0 when it cannot be read.
size_t AvailableMemory()
{
    // The glibc mode letter e opens the file close-on-exec. Lines are read until one parses as
    // MemAvailable; a missing file or line gives 0.
    FILE *f = std::fopen("/proc/meminfo", "re");
    if (!f) return 0;
    char line[128];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    // Example: "MemAvailable: 2048 kB" gives 2097152 bytes.
    return found ? size_t(kb) * 1024 : 0;
}

} // namespace
#endif

bool AfxKeepFreedMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;   // the sanitizer's allocator keeps freed memory its own way
#else
    constexpr size_t kLeast = size_t(128) << 20;   // kept at least, whatever the machine reports
    // Example: 8 GiB available gives 4 GiB, cut to INT_MAX because mallopt takes an int; 100 MiB
    // available gives 50 MiB, raised to 128 MiB. mallopt returns 1 on success, so the result is
    // true only when both settings were accepted. The second is not tried after the first fails.
    const size_t keep = std::min<size_t>(std::max(kLeast, AvailableMemory() / 2), size_t(INT_MAX));
    // No block of its own mapping (M_MMAP_MAX 0): a block past the heap's end extends it, and
    // where the heap cannot grow the allocator still maps one. The heap's free end is given
    // back beyond `keep` (M_TRIM_THRESHOLD).
    return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, int(keep)) == 1;
#endif
}

int AfxWinMain(int argc, char **argv)
{
    // Runs first, before the QApplication is made; its result is ignored.
    AfxKeepFreedMemory();
    std::unique_ptr<QApplication> own;
    // QApplication keeps a reference to the argument count for its whole life, so the count is
    // copied into a static that outlives this call.
    static int s_argc = 0;
    if (!qApp) {
        s_argc = argc;
        // An existing QApplication is reused. One made here is owned by own and destroyed when
        // this function returns.
        own = std::make_unique<QApplication>(s_argc, argv);
    }
    CWinApp *app = AfxGetApp();
    // A CWinApp object must already exist; otherwise the result is -1.
    if (!app) return -1;
    AfxInstallEndSignals();
    int code;
    // InitInstance runs only after InitApplication succeeds.
    if (!app->InitApplication() || !app->InitInstance()) {
        // A failed start: the main window goes (its destruction does the clean-up), then the
        // program ends normally through ExitInstance.
        if (app->m_pMainWnd) {
            CWnd *main = app->m_pMainWnd;
            // If DestroyWindow fails, the pointer is cleared by hand, so ExitInstance sees no main
            // window.
            if (!main->DestroyWindow()) app->m_pMainWnd = nullptr;
        }
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    AfxFinishEndSignals();
    return code;
}

// ======================================================================================
// Test seams
AfxCommandState AfxTestCommandState(CFrameWnd *pFrame, UINT nID)
{
    // Reports for one command whether the frame's route finds an update rule and a handler, and
    // which enable and check state an update pass gives.
    AfxCommandState st;
    if (!pFrame) return st;
    AFX_CMDHANDLERINFO info;
    CCmdUI probe;
    probe.m_nID = nID;
    st.bHasUpdateRule = pFrame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, &info);
    st.bHasHandler = pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr, &info);
    CCmdUI ui;
    ui.m_nID = nID;
    // A fresh CCmdUI starts enabled; DoUpdate with the frame's m_bAutoMenuEnable decides the final
    // state.
    ui.m_bEnabled = TRUE;
    ui.DoUpdate(pFrame, pFrame->m_bAutoMenuEnable);
    st.bEnabled = ui.m_bEnabled;
    st.nCheck = ui.m_nCheck;
    return st;
}

BOOL AfxTestRunCommand(CFrameWnd *pFrame, UINT nID)
{
    if (!pFrame) return FALSE;
    AfxCommandState st = AfxTestCommandState(pFrame, nID);
    // A disabled command, or one with no handler, is not run and gives FALSE; otherwise the result
    // of SendMessage decides.
    if (!st.bEnabled || !st.bHasHandler) return FALSE;
    return pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0) ? TRUE : FALSE;
}

CMenu *AfxTestOpenMenu(CFrameWnd *pFrame, int nPos)
{
    CMenu *menu = pFrame ? pFrame->GetMenu() : nullptr;
    CMenu *sub = menu ? menu->GetSubMenu(nPos) : nullptr;
    // Runs the same update pass a menu opening would, without any Qt menu.
    if (sub) pFrame->UpdateMenuCommands(sub);
    return sub;
}
