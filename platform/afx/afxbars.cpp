// Control bars of a frame (toolbar, status bar) and the static splitter.
#include "afxframe.h"
#include "afxradioacc.h"
#include "afxres.h"
#include "afxseams.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QWidgetAction>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Climbs from the given window through parent widgets, using FromWidgetOrAncestor to pass over
// widgets without a CWnd, and returns the first CFrameWnd; nullptr when the chain ends without
// one.
CFrameWnd *frameOfBarParent(CWnd *pParentWnd)
{
    for (CWnd *w = pParentWnd; w;) {
        if (auto *f = dynamic_cast<CFrameWnd *>(w)) return f;
        QWidget *p = w->GetWidget() ? w->GetWidget()->parentWidget() : nullptr;
        w = p ? CWnd::FromWidgetOrAncestor(p) : nullptr;
    }
    return nullptr;
}

// Tool tip and prompt of a command: string nID is "prompt\ntooltip".
void commandTexts(UINT nID, CString &prompt, CString &tip)
{
    // Example: "Open a file\nOpen" gives prompt "Open a file" and tip "Open"; a string without a
    // newline is all prompt and leaves the tip empty.
    CString s = LoadResString(nID);
    int nl = s.Find('\n');
    prompt = nl >= 0 ? s.Left(nl) : s;
    tip = nl >= 0 ? s.Mid(nl + 1) : CString();
}

// Carries one toolbar button's update into its QAction; each setter changes the action only when
// its state differs, so an unchanged state emits no change signals.
class AfxToolCmdUI : public CCmdUI {
public:
    QAction *action = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        if (action && action->isEnabled() != bool(bOn)) action->setEnabled(bOn);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        if (!action) return;
        // A button becomes checkable the first time a handler sets a check on it, and stays so.
        if (!action->isCheckable()) action->setCheckable(true);
        if (action->isChecked() != (nCheck != 0)) action->setChecked(nCheck != 0);
    }
    void SetRadio(BOOL bOn) override
    {
        // A radio mark: one choice among several, and a screen reader says so.
        if (action && !action->property(kRadioMark).toBool()) {
            // The mark is set once per action and never cleared; dropping the button's cached
            // non-radio interface lets radioToolAccessibleFactory build the radio one.
            action->setProperty(kRadioMark, true);
            // A reader may already know the button as a check box: it asks again.
            for (QObject *o : action->associatedObjects())
                if (qobject_cast<QToolButton *>(o))
                    if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o))
                        if (i->role() != QAccessible::RadioButton)
                            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
        }
        // The radio state itself is kept as the action's check state.
        SetCheck(bOn ? 1 : 0);
    }
    // Toolbar buttons keep the text Rebuild gave them; update handlers cannot rename them.
    void SetText(LPCTSTR) override {}
    static constexpr const char *kRadioMark = "afxRadio";
};

// What a screen reader hears of a toolbar button whose command shows a radio mark (a view
// mode, say): a radio button with the command's text and checked state, not a check box.
class RadioToolAccessible : public AfxRadioButtonAccessible {
public:
    explicit RadioToolAccessible(QToolButton *b) : AfxRadioButtonAccessible(b) {}
    QString text(QAccessible::Text t) const override
    {
        QAction *a = static_cast<QToolButton *>(widget())->defaultAction();
        // An accessible name or description set on the button wins; the action's icon text or tool
        // tip fills in only when that is empty.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && a) return a->iconText();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty() && a) return a->toolTip();
        return QAccessibleWidget::text(t);
    }
};

// Installed from the CToolBar constructor; returning nullptr for anything that is not a
// radio-marked tool button lets Qt use its usual interface.
QAccessibleInterface *radioToolAccessibleFactory(const QString &, QObject *o)
{
    auto *b = qobject_cast<QToolButton *>(o);
    QAction *a = b ? b->defaultAction() : nullptr;
    if (a && a->property(AfxToolCmdUI::kRadioMark).toBool()) return new RadioToolAccessible(b);
    return nullptr;
}

class AfxPaneCmdUI : public CCmdUI {
public:
    CStatusBar *bar = nullptr;
    void SetText(LPCTSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        // The pane at the update's index gets the text through SetPaneText, so the text is also
        // recorded.
        if (bar) bar->SetPaneText(int(m_nIndex), lpszText);
    }
};

// Places controls in their toolbar separators once they exist.
class AfxToolBarWatcher : public QObject {
public:
    explicit AfxToolBarWatcher(CToolBar *bar) : m_bar(bar) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Placement waits for the event loop (a 0 ms single shot), when the new child is fully
        // built; the QPointer and the FromWidget check drop the call if the toolbar is gone or no
        // longer belongs to this bar.
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            QPointer<QObject> tb = o;
            CToolBar *bar = m_bar;
            QTimer::singleShot(0, o, [tb, bar]() {
                if (tb && CWnd::FromWidget(qobject_cast<QWidget *>(tb.data())) == bar) bar->PlaceChildControls();
            });
        } else if (e->type() == QEvent::Leave) {
            // Leaving the toolbar puts the idle message back in the frame's status text, replacing
            // the hover text set by Rebuild's hovered handler.
            if (CFrameWnd *f = m_bar->GetDockingFrame(); f && AfxIsLiveFrame(f)) f->SetMessageText(AFX_IDS_IDLEMESSAGE);
        }
        // The filter only watches; every event still reaches the toolbar.
        return false;
    }
    CToolBar *m_bar;
};

} // namespace

// ======================================================================================
// CControlBar
BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The bar's own handlers get the command first; after that it goes to the docking frame while
    // that frame is live, else to the owner, never back to the bar itself.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd *owner = m_pFrame && AfxIsLiveFrame(m_pFrame) ? static_cast<CWnd *>(m_pFrame) : GetOwner();
    if (!owner || owner == this || !owner->GetSafeHwnd()) return FALSE;
    return owner->OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    auto *p = reinterpret_cast<NMHDR *>(lParam);
    CWnd *owner = m_pFrame && AfxIsLiveFrame(m_pFrame) ? static_cast<CWnd *>(m_pFrame) : GetOwner();
    if (!p || !owner || owner == this || !owner->GetSafeHwnd()) return FALSE;
    LRESULT dummy = 0;
    // When the caller passed no result pointer, handlers write into a local dummy.
    AFX_NOTIFY n{pResult ? pResult : &dummy, p};
    // The notification code travels in the low word with WM_NOTIFY in the high word, so the owner
    // can tell it from a command.
    return owner->OnCmdMsg(UINT(p->idFrom), MAKELONG(p->code, WM_NOTIFY), &n, nullptr);
}

// ======================================================================================
// CToolBar
CToolBar::CToolBar()
{
    // The function-local static installs the accessibility factory once per process, however many
    // toolbars are built.
    static const bool installed = (QAccessible::installFactory(&radioToolAccessibleFactory), true);
    (void)installed;
}

CToolBar::~CToolBar()
{
    // The frame's list drops this bar only while the frame is still live.
    if (m_pFrame && AfxIsLiveFrame(m_pFrame)) m_pFrame->RemoveControlBar(this);
}

QToolBar *CToolBar::GetToolBarWidget() const { return qobject_cast<QToolBar *>(GetWidget()); }

BOOL CToolBar::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd *pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    // Fails on a second Create or on a parent without a widget; the widget is deleted when Attach
    // refuses it.
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetWidget()) return FALSE;
    auto *tb = new QToolBar(pParentWnd->GetWidget());
    if (!Attach(tb, FALSE)) {
        delete tb;
        return FALSE;
    }
    tb->setMovable(false);
    tb->setFloatable(false);
    // The button that shows the buttons a narrow window cannot hold says what it is.
    for (QToolButton *ext : tb->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        ext->setAccessibleName(QStringLiteral("More Buttons"));
    tb->setIconSize(QSize(16, 16));
    AfxSetWidgetCtrlID(tb, int(nID));
    // WS_VISIBLE is held back from the style and applied last, after docking, so the bar does not
    // appear before it is in place.
    AfxSetWidgetStyle(tb, (dwStyle & ~WS_VISIBLE) | WS_CHILD, 0);
    // Parented to the toolbar, the watcher is deleted with it.
    m_filter = new AfxToolBarWatcher(this);
    m_filter->setParent(tb);
    tb->installEventFilter(m_filter);
    m_pFrame = frameOfBarParent(pParentWnd);
    if (m_pFrame) {
        m_pFrame->AddControlBar(this);
        // With CBRS_ALIGN_BOTTOM the bar docks at the bottom of the main window, otherwise at the
        // top.
        if (QMainWindow *mw = m_pFrame->GetMainWindowWidget())
            mw->addToolBar((dwStyle & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, tb);
    }
    tb->setVisible(dwStyle & WS_VISIBLE);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    AfxToolbarResource res;
    if (!AfxLoadToolbarResource(nIDResource, res)) return FALSE;
    // Icons are square with the resource's cx as side, never under 16 pixels: a cx of 24 gives
    // 24x24, a cx of 12 gives 16x16.
    if (QToolBar *tb = GetToolBarWidget()) tb->setIconSize(QSize(std::max(res.cx, 16), std::max(res.cx, 16)));
    return SetButtons(res.buttons.data(), int(res.buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT *lpIDArray, int nIDCount)
{
    // A positive count needs an array; a count of 0 clears all buttons.
    if (!GetToolBarWidget() || nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray[i];
        b.style = b.id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
        // Image indices count buttons only: {A, ID_SEPARATOR, B} gives images 0, 0 and 1.
        b.image = b.id == ID_SEPARATOR ? 0 : image++;
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

void CToolBar::Rebuild()
{
    QToolBar *tb = GetToolBarWidget();
    if (!tb) return;
    // Controls already placed go back onto the toolbar before their places are rebuilt.
    for (Button &b : m_buttons) {
        if (!b.holder) continue;
        for (QWidget *c : b.holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            bool vis = !c->isHidden();
            c->setParent(tb);
            c->setVisible(vis);
        }
    }
    // The old actions and their buttons go at once: a button the toolbar only hides until the
    // event loop deletes it would stand in the accessibility tree as a hidden copy.
    const QList<QAction *> old = tb->actions();
    std::vector<QWidget *> oldButtons;
    for (QAction *a : old)
        if (!qobject_cast<QWidgetAction *>(a))
            if (QWidget *w = tb->widgetForAction(a))
                oldButtons.push_back(w);
    tb->clear();
    for (QWidget *w : oldButtons)
        delete w;
    // Widget actions are skipped here because each belongs to a holder and goes when that holder
    // is deleted.
    for (QAction *a : old)
        if (a->parent() == tb && !qobject_cast<QWidgetAction *>(a))
            delete a;   // a control's place goes with its holder below
    for (Button &b : m_buttons) {
        if (b.holder) {
            delete b.holder;
            b.holder = nullptr;
        }
        b.action = nullptr;
        // For a separator, image is its width: image 8 with id 0 leaves an 8-pixel gap, image 0
        // with a control's id gives a 1-pixel holder that PlaceChildControls fills, and image 0
        // with id 0 makes a plain separator.
        if (b.style & TBBS_SEPARATOR) {
            if (b.image > 0 || b.id != 0) {
                // A gap of a given width, or the place of a control.
                auto *holder = new QWidget(tb);
                auto *layout = new QHBoxLayout(holder);
                layout->setContentsMargins(0, 0, 0, 0);
                holder->setFixedWidth(std::max(b.image, 1));
                b.holder = holder;
                b.action = tb->addWidget(holder);
            } else {
                b.action = tb->addSeparator();
            }
            continue;
        }
        CString prompt, tip;
        commandTexts(b.id, prompt, tip);
        QIcon icon = AfxLoadIcon(b.id);
        // The button's text is the tool tip, or the prompt when the string has no tip part.
        QAction *a = tb->addAction(icon, tip.IsEmpty() ? prompt.ToQString() : tip.ToQString());
        a->setToolTip(tip.ToQString());
        a->setData(b.id);
        UINT id = b.id;
        // Both handlers are owned by the toolbar and die with it; hovering shows the command's
        // message on the frame.
        QObject::connect(a, &QAction::triggered, tb, [this, id]() { ClickButton(id); });
        QObject::connect(a, &QAction::hovered, tb, [this, id]() {
            if (m_pFrame && AfxIsLiveFrame(m_pFrame)) m_pFrame->SetMessageText(id);
        });
        b.action = a;
    }
    // Puts controls back into the freshly made holders.
    PlaceChildControls();
}

void CToolBar::ClickButton(UINT id)
{
    CWnd *target = m_pFrame && AfxIsLiveFrame(m_pFrame) ? static_cast<CWnd *>(m_pFrame) : GetOwner();
    // The command goes as WM_COMMAND with the id in the low word and a notification code of 0, to
    // the live frame or else the owner.
    if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CToolBar::PlaceChildControls()
{
    QToolBar *tb = GetToolBarWidget();
    if (!tb) return;
    for (Button &b : m_buttons) {
        // Only holders with a control id take controls; plain gaps are skipped.
        if (!b.holder || b.id == 0) continue;
        for (QWidget *c : tb->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A control qualifies when it is a direct toolbar child, carries the holder's control
            // id and has a CWnd; once moved into the holder it is no longer a direct child, so
            // later calls leave it where it is.
            if (c == b.holder || AfxGetWidgetCtrlID(c) != int(b.id) || !CWnd::FromWidget(c)) continue;
            if (c->accessibleName().isEmpty()) {
                // No label names a control on a toolbar: its tool tip does, as for a button.
                CString prompt, tip;
                commandTexts(b.id, prompt, tip);
                c->setAccessibleName((tip.IsEmpty() ? prompt : tip).ToQString());
                // A combo box's edit field holds the focus while the box has it: it says
                // the same name.
                if (auto *combo = qobject_cast<QComboBox *>(c))
                    if (QLineEdit *edit = combo->lineEdit(); edit && edit->accessibleName().isEmpty())
                        edit->setAccessibleName(c->accessibleName());
            }
            bool vis = !c->isHidden();
            // Moving the widget into the holder's layout changes its parent, and reparenting hides
            // a widget, so the shown state saved before is restored.
            b.holder->layout()->addWidget(c);
            c->setVisible(vis);
        }
    }
}

int CToolBar::GetCount() const { return int(m_buttons.size()); }

UINT CToolBar::GetItemID(int nIndex) const
{
    // Out-of-range indices answer 0 instead of failing; the getters below follow the same rule.
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].id : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[size_t(i)].id == nIDFind) return i;
    return -1;
}

void CToolBar::GetButtonInfo(int nIndex, UINT &nID, UINT &nStyle, int &iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        iImage = 0;
        return;
    }
    const Button &b = m_buttons[size_t(nIndex)];
    nID = b.id;
    nStyle = b.style;
    iImage = b.image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Button &b = m_buttons[size_t(nIndex)];
    b.id = nID;
    b.style = nStyle;
    b.image = iImage;
    // Every change rebuilds the whole toolbar, recreating all actions and holders.
    Rebuild();
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].style : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect) return;
    *lpRect = RECT();
    QToolBar *tb = GetToolBarWidget();
    if (!tb || nIndex < 0 || nIndex >= GetCount()) return;
    const Button &b = m_buttons[size_t(nIndex)];
    QRect r;
    if (b.holder) {
        r = b.holder->geometry();
        // A holder not laid out yet has no usable geometry, so its size is taken as its minimum
        // width by the icon height plus 6.
        if (r.width() < b.holder->width() || r.isEmpty()) r.setSize(QSize(b.holder->minimumWidth(), tb->iconSize().height() + 6));
    } else if (b.action) {
        r = tb->actionGeometry(b.action);
    }
    lpRect->left = r.left();
    lpRect->top = r.top();
    // Right and bottom are left plus width and top plus height, one past the last pixel as RECT
    // expects, not QRect's inclusive right().
    lpRect->right = r.left() + r.width();
    lpRect->bottom = r.top() + r.height();
}

QAction *CToolBar::GetButtonAction(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    const Button &b = m_buttons[size_t(nIndex)];
    // Separators, gaps and control places have no action to hand out.
    return (b.style & TBBS_SEPARATOR) ? nullptr : b.action;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || !GetToolBarWidget()) return;
    // Controls are placed before the update so that newly created ones join their holders.
    PlaceChildControls();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button &b = m_buttons[i];
        // Separators and entries without an action get no update; each button's handler sees its
        // index and the total count.
        if ((b.style & TBBS_SEPARATOR) || !b.action) continue;
        AfxToolCmdUI ui;
        ui.action = b.action;
        ui.m_nID = b.id;
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(m_buttons.size());
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ======================================================================================
// CStatusBar
CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar()
{
    if (m_pFrame && AfxIsLiveFrame(m_pFrame)) m_pFrame->RemoveControlBar(this);
}

QStatusBar *CStatusBar::GetStatusBarWidget() const { return qobject_cast<QStatusBar *>(GetWidget()); }

BOOL CStatusBar::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd *pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetWidget()) return FALSE;
    auto *sb = new QStatusBar(pParentWnd->GetWidget());
    if (!Attach(sb, FALSE)) {
        delete sb;
        return FALSE;
    }
    // The size grip is turned off; style, visibility and docking follow the same order as the
    // toolbar's.
    sb->setSizeGripEnabled(false);
    AfxSetWidgetCtrlID(sb, int(nID));
    AfxSetWidgetStyle(sb, (dwStyle & ~WS_VISIBLE) | WS_CHILD, 0);
    m_pFrame = frameOfBarParent(pParentWnd);
    if (m_pFrame) {
        m_pFrame->AddControlBar(this);
        // The frame's main window takes this as its status bar.
        if (QMainWindow *mw = m_pFrame->GetMainWindowWidget()) mw->setStatusBar(sb);
    }
    sb->setVisible(dwStyle & WS_VISIBLE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT *lpIDArray, int nIDCount)
{
    QStatusBar *sb = GetStatusBarWidget();
    if (!sb || nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    // The old labels are deleted before the panes are made again.
    for (Pane &p : m_panes) delete p.label;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray[i];
        // Pane 0 stretches, has no border and no fixed width; every other pane starts 60 pixels
        // wide.
        p.style = i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL;
        p.width = i == 0 ? 0 : 60;
        if (p.id != ID_SEPARATOR) p.text = LoadResString(p.id);
        else if (i == 0) p.text = LoadResString(AFX_IDS_IDLEMESSAGE);   // the message pane at rest
        p.label = new QLabel(p.text.ToQString(), sb);
        m_panes.push_back(p);
    }
    Layout();
    return TRUE;
}

void CStatusBar::Layout()
{
    QStatusBar *sb = GetStatusBarWidget();
    if (!sb) return;
    // All labels come off first and go back in m_panes order, so the order holds after any style
    // or width change.
    for (Pane &p : m_panes)
        if (p.label) sb->removeWidget(p.label);
    for (Pane &p : m_panes) {
        if (!p.label) continue;
        p.label->setMinimumWidth(std::max(p.width, 0));
        p.label->setFrameShape((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
        p.label->setFrameShadow(QFrame::Sunken);
        p.label->setEnabled(!(p.style & SBPS_DISABLED));
        // Only a stretching pane gets a stretch factor (1); the others keep their minimum width.
        sb->addWidget(p.label, (p.style & SBPS_STRETCH) ? 1 : 0);
        p.label->show();
    }
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane &p = m_panes[size_t(nIndex)];
    // A null text clears the pane; the text is also passed to AfxRecordStatusText for this index.
    p.text = lpszNewText ? lpszNewText : "";
    if (p.label) p.label->setText(p.text.ToQString());
    AfxRecordStatusText(nIndex, p.text);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane &p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    // Layout runs at once, so the new width and style show immediately.
    Layout();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT &nID, UINT &nStyle, int &cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane &p = m_panes[size_t(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].id : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[size_t(i)].id == nIDFind) return i;
    return -1;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd *pTarget, BOOL)
{
    // Panes with an ID of their own take their text from their update rule.
    for (int i = 0; i < GetCount(); ++i) {
        // Separator panes, the message pane among them, are left to the frame's SetMessageText.
        if (m_panes[size_t(i)].id == ID_SEPARATOR) continue;
        AfxPaneCmdUI ui;
        ui.bar = this;
        ui.m_nID = m_panes[size_t(i)].id;
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(GetCount());
        // With FALSE, a pane with no update handler keeps its state instead of being disabled.
        ui.DoUpdate(pTarget, FALSE);
    }
}

// ======================================================================================
// CSplitterWnd
namespace {
// Gives the last column the room the others leave, once the splitter has its size.
class AfxSplitterSizer : public QObject {
public:
    explicit AfxSplitterSizer(CSplitterWnd *s) : m_s(s) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Every resize: a column that fits its content may take more room in a larger window.
        if (e->type() == QEvent::Show || e->type() == QEvent::Resize) m_s->RecalcLayout();
        return false;
    }
    CSplitterWnd *m_s;
};

// The width that a pane's content asks for: a tree's widest item (with its indentation), its
// frame and its vertical scroll bar; 0 for a pane of another kind.
int contentWidthOf(QWidget *pane)
{
    auto *tree = qobject_cast<QTreeView *>(pane);
    if (!tree && pane) tree = pane->findChild<QTreeView *>();
    if (!tree || !tree->model() || tree->model()->rowCount() == 0) return 0;
    // Example: a header 180 pixels long and a frame of 1 give 180 + 2 + 4 = 186, plus the scroll
    // bar extent when the tree can scroll; an empty or model-less tree gives 0.
    int w = tree->header()->length() + 2 * tree->frameWidth() + 4;
    if (tree->verticalScrollBar() && tree->verticalScrollBar()->maximum() > 0)
        w += tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    return w;
}

// Within reason: a column that fits its content takes at most this share of its row.
constexpr int kFitShareNumerator = 2, kFitShareDenominator = 5;
} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

QSplitter *CSplitterWnd::GetSplitterWidget() const { return qobject_cast<QSplitter *>(GetWidget()); }

BOOL CSplitterWnd::CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetWidget()) return FALSE;
    // Rows and columns must each be 1 to 16; anything else fails before a widget is made.
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
    // With more than one row the outer splitter is vertical and holds one horizontal splitter per
    // row; with one row the outer splitter is the row.
    auto *outer = new QSplitter(nRows > 1 ? Qt::Vertical : Qt::Horizontal, pParentWnd->GetWidget());
    if (!Attach(outer, FALSE)) {
        delete outer;
        return FALSE;
    }
    outer->setChildrenCollapsible(false);
    AfxSetWidgetCtrlID(outer, int(nID));
    AfxSetWidgetStyle(outer, (dwStyle & ~WS_VISIBLE) | WS_CHILD, 0);
    m_nRows = nRows;
    m_nCols = nCols;
    m_panes.assign(size_t(nRows * nCols), {nullptr, QPointer<QWidget>()});
    m_colWidths.assign(size_t(nCols), 0);
    m_userSized.assign(size_t(nCols), 0);
    m_rows.clear();
    if (nRows == 1) {
        m_rows.push_back(outer);
    } else {
        for (int r = 0; r < nRows; ++r) {
            auto *row = new QSplitter(Qt::Horizontal, outer);
            row->setChildrenCollapsible(false);
            outer->addWidget(row);
            m_rows.push_back(row);
        }
    }
    for (QSplitter *row : m_rows)
        QObject::connect(row, &QSplitter::splitterMoved, row, [this, row]() { OnUserMovedBar(row); });
    auto *sizer = new AfxSplitterSizer(this);
    sizer->setParent(outer);
    outer->installEventFilter(sizer);
    outer->setVisible(dwStyle & WS_VISIBLE);
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext)
{
    if (!GetSplitterWidget() || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass) return FALSE;
    // Each cell takes a view once; a second CreateView on a live pane fails.
    if (GetPane(row, col)) return FALSE;   // made once
    CObject *obj = pViewClass->CreateObject();
    auto *view = dynamic_cast<CView *>(obj);
    if (!view) {
        // A class that does not make a CView is deleted and refused.
        delete obj;
        return FALSE;
    }
    QSplitter *rowSplitter = m_rows[size_t(row)];
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      UINT(IdFromRowCol(row, col)), pContext)) {
        delete view;
        return FALSE;
    }
    QWidget *w = view->GetWidget();
    // In column order within the row.
    int at = 0;
    // The insert position counts the panes already left of col: with columns 0 and 2 present,
    // column 1 goes in at index 1.
    for (int c = 0; c < col; ++c)
        if (GetPane(row, c)) ++at;
    rowSplitter->insertWidget(at, w);
    rowSplitter->setStretchFactor(at, 0);
    m_panes[size_t(row * m_nCols + col)] = {view, QPointer<QWidget>(w)};
    // A tree pane opens wide enough for its labels: its column follows the content's width
    // (until the user moves the bar).
    auto *tree = qobject_cast<QTreeView *>(w);
    if (!tree) tree = w->findChild<QTreeView *>();
    if (tree) {
        // The guard is held as a plain object: the header also reports resizes while the
        // splitter is being destroyed, when it is no longer a splitter to cast to.
        QPointer<QObject> guard = rowSplitter;
        // Each header resize schedules a RecalcLayout for after the current event, so the column
        // follows the tree's new content width.
        QObject::connect(tree->header(), &QHeaderView::sectionResized, w, [this, guard]() {
            if (!guard) return;
            QTimer::singleShot(0, guard.data(), [this, guard]() {
                if (guard) RecalcLayout();
            });
        });
    }
    // A column's width only grows from sizeInit, so the widest request among its panes wins.
    if (sizeInit.cx > m_colWidths[size_t(col)]) m_colWidths[size_t(col)] = sizeInit.cx;
    // The last column stretches.
    for (int i = 0; i < rowSplitter->count(); ++i) rowSplitter->setStretchFactor(i, i == rowSplitter->count() - 1 ? 1 : 0);
    RecalcLayout();
    return TRUE;
}

CWnd *CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
    const auto &p = m_panes[size_t(row * m_nCols + col)];
    // A pane whose window is gone (a view deletes itself with it) is no pane any more.
    return p.second && CWnd::FromWidget(p.second) == p.first ? p.first : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd *pWnd, int *pRow, int *pCol) const
{
    if (!pWnd) return FALSE;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (GetPane(r, c) == pWnd) {
                if (pRow) *pRow = r;
                if (pCol) *pCol = c;
                return TRUE;
            }
    return FALSE;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd *pWnd)
{
    // An explicit pWnd wins over row and col.
    CWnd *pane = pWnd ? pWnd : GetPane(row, col);
    if (!pane) return;
    CFrameWnd *frame = frameOfBarParent(this);
    // Views go through the frame so that it tracks the active view; other windows just get focus.
    if (auto *view = dynamic_cast<CView *>(pane); view && frame) {
        frame->SetActiveView(view, TRUE);
        view->OnActivateView(TRUE, view, nullptr);   // focus also when it was active already
    } else {
        pane->SetFocus();
    }
}

CWnd *CSplitterWnd::GetActivePane(int *pRow, int *pCol)
{
    CFrameWnd *frame = frameOfBarParent(this);
    CWnd *active = frame ? frame->GetActiveView() : nullptr;
    // The frame's active view counts only when it is a pane of this splitter; otherwise the pane
    // that is or contains the focus widget is returned, or nullptr.
    if (!active || !IsChildPane(active, pRow, pCol)) {
        // Else the pane holding the focus.
        active = nullptr;
        QWidget *fw = QApplication::focusWidget();
        for (int r = 0; r < m_nRows && !active; ++r)
            for (int c = 0; c < m_nCols && !active; ++c) {
                CWnd *p = GetPane(r, c);
                if (p && fw && (p->GetWidget() == fw || p->GetWidget()->isAncestorOf(fw))) {
                    active = p;
                    if (pRow) *pRow = r;
                    if (pCol) *pCol = c;
                }
            }
    }
    return active;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int)
{
    if (col < 0 || col >= m_nCols) return;
    // Only the ideal width is kept and the minimum is ignored; it takes effect at the next
    // RecalcLayout, and the column's user-sized mark is not cleared.
    m_colWidths[size_t(col)] = cxIdeal;
}

void CSplitterWnd::OnUserMovedBar(QSplitter *row)
{
    // The user's position is kept: the columns before the last keep the widths now shown.
    QList<int> sizes = row->sizes();
    // Widths from the dragged row apply to that column in every row; the last pane is left out
    // because it takes the remainder.
    for (int i = 0; i + 1 < sizes.size() && i < m_nCols; ++i) {
        m_colWidths[size_t(i)] = sizes[i];
        m_userSized[size_t(i)] = 1;
    }
}

void CSplitterWnd::GetColumnInfo(int col, int &cxCur, int &cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols || m_rows.empty()) return;
    QList<int> sizes = m_rows.front()->sizes();
    // Read from the first row; cxMin is always 0.
    cxCur = col < sizes.size() ? sizes[col] : 0;
}

void CSplitterWnd::RecalcLayout()
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        QSplitter *row = m_rows[r];
        int n = row->count();
        // Rows with fewer than two panes or no width yet are left as they are.
        if (n < 2 || row->width() <= 0) continue;
        int total = row->width() - row->handleWidth() * (n - 1);
        QList<int> sizes;
        int used = 0;
        for (int i = 0; i < n - 1; ++i) {
            // Panes beyond the column count use the last column's width.
            const size_t col = size_t(std::min(i, m_nCols - 1));
            int w = std::max(m_colWidths[col], 1);
            // A column the user has not sized is as wide as its content asks, within reason.
            if (col < m_userSized.size() && !m_userSized[col]) {
                int wanted = contentWidthOf(row->widget(i));
                int cap = total * kFitShareNumerator / kFitShareDenominator;
                // Example: a row 800 wide with two panes and a 5-pixel handle gives total 795 and
                // cap 795*2/5 = 318; a 150-pixel column whose tree wants 186 gets 186, and the
                // last pane gets 795 - 186 = 609.
                w = std::max(w, std::min(wanted, cap));
            }
            sizes << w;
            used += w;
        }
        // The last pane takes the rest, at least 1 pixel.
        sizes << std::max(total - used, 1);
        row->setSizes(sizes);
    }
}
