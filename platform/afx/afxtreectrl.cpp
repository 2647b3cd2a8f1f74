// The tree control, on a QTreeWidget.
#include "afxcmnimpl.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <unordered_set>

// ======================================================================================
// Tree control engine
class AfxTreeEngine;

class AfxTreeItem : public QTreeWidgetItem {
public:
    AfxTreeItem() = default;
    LPARAM data = 0;
    int image = 0;
    int selImage = 0;
};

// The view of a tree control: its overrides turn Qt's mouse, key and focus events into the owner's
// notifications through the engine m_e, and set the engine's flags that decide how a selection
// change is reported.
class AfxTreeWidget : public AfxEngineView<QTreeWidget, AfxTreeEngine> {
public:
    AfxTreeWidget(AfxTreeEngine *e, QWidget *parent) : AfxEngineView(e, parent) {}

protected:
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseDoubleClickEvent(QMouseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void focusInEvent(QFocusEvent *ev) override;
    void focusOutEvent(QFocusEvent *ev) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // Shared by a right mouse press and by the keyboard's context-menu key, so both reach the
    // owner the same way.
    void rightClickAt(QPoint viewportPos);
};

// The engine keeps m_live, the set of every item that exists; each handle from the owner is
// checked against it, so a handle to a deleted item resolves to nullptr. Guards on m_internal keep
// Qt's own current-item and expansion signals from reaching the owner during structural changes,
// and m_expanding does the same while an expansion made here is applied.
class AfxTreeEngine : public AfxEngineBase<CTreeCtrl, AfxTreeWidget> {
public:
    AfxTreeEngine(CTreeCtrl *ctrl, QWidget *parent) : AfxEngineBase(ctrl)
    {
        SetView(new AfxTreeWidget(this, parent));
        m_view->setColumnCount(1);
        m_view->setHeaderHidden(true);
        // As wide as its widest item: a narrow pane scrolls sideways instead of cutting texts.
        m_view->header()->setStretchLastSection(false);
        m_view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setExpandsOnDoubleClick(false);
        // All rows share one height, which lets the view lay out rows without measuring each item.
        m_view->setUniformRowHeights(true);
        m_view->setRootIsDecorated(false);
        m_view->setIconSize(QSize(16, 16));
        // Qt's signals are funnelled into the engine; the view is the context object, so the
        // connections end when the view is deleted.
        QObject::connect(m_view, &QTreeWidget::currentItemChanged, m_view,
                         [this](QTreeWidgetItem *cur, QTreeWidgetItem *prev) { QtCurrentChanged(cur, prev); });
        QObject::connect(m_view, &QTreeWidget::itemExpanded, m_view, [this](QTreeWidgetItem *i) { QtExpanded(i, true); });
        QObject::connect(m_view, &QTreeWidget::itemCollapsed, m_view, [this](QTreeWidgetItem *i) { QtExpanded(i, false); });
    }
    ~AfxTreeEngine()
    {
        // The list's watcher callback captures this engine, so it is removed before the engine
        // goes.
        if (m_images) m_images->RemoveWatcher(this);
        m_ctrl = nullptr;
        delete m_view;
    }

    // TVS_LINESATROOT decides whether top-level items show expand decorations; items stay
    // expandable in either case.
    void SetStyle(DWORD style)
    {
        if (!m_view) return;
        m_view->setRootIsDecorated(style & TVS_LINESATROOT);
        m_view->setItemsExpandable(true);
    }

    // A handle is the item's own address, but only a pointer found in m_live is returned; null,
    // TVI_ROOT-like or stale handles all give nullptr.
    AfxTreeItem *Item(HTREEITEM h) const
    {
        auto *p = reinterpret_cast<AfxTreeItem *>(h);
        return p && m_live.count(p) ? p : nullptr;
    }
    static HTREEITEM Handle(QTreeWidgetItem *i) { return reinterpret_cast<HTREEITEM>(static_cast<AfxTreeItem *>(i)); }

    // TVI_ROOT or null parent means top level; a parent handle that is not live returns nullptr
    // before any item is created. The default position is the end, also used for TVI_LAST, null,
    // or an after-item that is not a live sibling.
    HTREEITEM Insert(const CString &text, int image, int selImage, LPARAM data, HTREEITEM parent, HTREEITEM after)
    {
        if (!m_view) return nullptr;
        AfxTreeItem *p = nullptr;
        if (parent != TVI_ROOT && parent != nullptr) {
            p = Item(parent);
            if (!p) return nullptr;
        }
        auto *it = new AfxTreeItem();
        it->setText(0, text.ToQString());
        it->data = data;
        it->image = image;
        it->selImage = selImage;
        m_live.insert(it);
        int count = p ? p->childCount() : m_view->topLevelItemCount();
        int at = count;
        if (after == TVI_FIRST) {
            at = 0;
        } else if (after == TVI_SORT) {
            // Sorted insertion goes before the first sibling whose text compares greater, ignoring
            // case, so equal texts land after existing ones. Example: siblings "apple", "Banana",
            // "cherry" and new "banana": "apple" is not greater (at 1), "Banana" is equal (at 2),
            // "cherry" is greater, so the new item goes at 2, after "Banana".
            at = 0;
            while (at < count) {
                QTreeWidgetItem *c = p ? p->child(at) : m_view->topLevelItem(at);
                if (QString::compare(c->text(0), it->text(0), Qt::CaseInsensitive) > 0) break;
                ++at;
            }
        } else if (after != TVI_LAST && after != nullptr) {
            AfxTreeItem *a = Item(after);
            // The after-item must share the new item's parent; otherwise the insertion stays at
            // the end.
            if (a && a->parent() == p) at = (p ? p->indexOfChild(a) : m_view->indexOfTopLevelItem(a)) + 1;
        }
        {
            // Any current-item or expansion signal Qt raises while inserting is not reported to
            // the owner.
            Guard g(m_internal);
            if (p) p->insertChild(at, it);
            else m_view->insertTopLevelItem(at, it);
        }
        // The icon is set only once the item is in the view, because UpdateIcon compares it with
        // the view's current item.
        UpdateIcon(it);
        return Handle(it);
    }

    // Removes the item and all its descendants from m_live. It must run before the item is
    // deleted, since deleting the item frees its children and their handles must stop resolving.
    void Forget(QTreeWidgetItem *it)
    {
        m_live.erase(static_cast<AfxTreeItem *>(it));
        for (int i = 0; i < it->childCount(); ++i) Forget(it->child(i));
    }

    bool Delete(HTREEITEM h)
    {
        if (!m_view) return false;
        if (h == TVI_ROOT || h == nullptr) {
            // Everything: the selection ends first (reported), then the items go.
            if (m_view->currentItem()) Select(nullptr, TVC_UNKNOWN);
            Guard g(m_internal);
            m_live.clear();
            m_view->clear();
            return true;
        }
        AfxTreeItem *it = Item(h);
        if (!it) return false;
        // When the selection lies in the subtree, it moves first (next sibling, previous
        // sibling, else the parent), reported like any other selection change.
        QTreeWidgetItem *cur = m_view->currentItem();
        // Walks up from the current item; reaching the deleted item means the current item is that
        // item or one of its descendants. Example: the current item is a child of the second of
        // three top-level items and the second is deleted: the selection moves to the third. For
        // the only top-level item, the parent is null and the selection is cleared.
        for (QTreeWidgetItem *c = cur; c; c = c->parent()) {
            if (c != it) continue;
            QTreeWidgetItem *parent = it->parent();
            int idx = parent ? parent->indexOfChild(it) : m_view->indexOfTopLevelItem(it);
            int n = parent ? parent->childCount() : m_view->topLevelItemCount();
            QTreeWidgetItem *next = nullptr;
            if (idx + 1 < n) next = parent ? parent->child(idx + 1) : m_view->topLevelItem(idx + 1);
            else if (idx > 0) next = parent ? parent->child(idx - 1) : m_view->topLevelItem(idx - 1);
            else next = parent;
            Select(next ? static_cast<AfxTreeItem *>(next) : nullptr, TVC_UNKNOWN);
            break;
        }
        // Qt's current change caused by the deletion itself is not reported; the replacement
        // selection above has already been reported.
        Guard g(m_internal);
        Forget(it);
        delete it;
        return true;
    }

    // Selection by code: m_codeSelect and m_action make QtCurrentChanged report the given action
    // instead of mouse or keyboard. The counter lets a handler select again from inside the
    // notification. A null item clears both the current item and the selection.
    void Select(AfxTreeItem *it, UINT action)
    {
        if (!m_view) return;
        m_action = action;
        ++m_codeSelect;
        if (it) m_view->setCurrentItem(it);
        else {
            m_view->setCurrentItem(nullptr);
            m_view->clearSelection();
        }
        --m_codeSelect;
        m_action = TVC_UNKNOWN;
    }

    void QtCurrentChanged(QTreeWidgetItem *cur, QTreeWidgetItem *prev)
    {
        // Icons are swapped between image and selImage even under the guard; the previous item is
        // touched only if still live, since it may be in the middle of deletion.
        if (prev && m_live.count(static_cast<AfxTreeItem *>(prev))) UpdateIcon(static_cast<AfxTreeItem *>(prev));
        if (cur) UpdateIcon(static_cast<AfxTreeItem *>(cur));
        if (m_internal) return;
        NMTREEVIEW nm;
        nm.hdr.code = UINT(TVN_SELCHANGED);
        // The reported action: code selection first, then a change during mouse handling,
        // otherwise keyboard.
        nm.action = m_codeSelect ? m_action : (m_byMouse ? TVC_BYMOUSE : TVC_BYKEYBOARD);
        Fill(nm.itemOld, prev);
        Fill(nm.itemNew, cur);
        Send(&nm.hdr);
    }

    // Does nothing for a null or non-live item, leaving the record as the caller had it.
    void Fill(TVITEM &tv, QTreeWidgetItem *qi) const
    {
        auto *it = static_cast<AfxTreeItem *>(qi);
        if (!it || !m_live.count(it)) return;
        tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.hItem = Handle(it);
        tv.lParam = it->data;
        tv.iImage = it->image;
        tv.iSelectedImage = it->selImage;
        tv.state = State(it);
    }

    // Only two state bits exist here: selected means being the view's current item, and expanded
    // follows the item.
    UINT State(AfxTreeItem *it) const
    {
        UINT s = 0;
        if (m_view && m_view->currentItem() == it) s |= TVIS_SELECTED;
        if (it->isExpanded()) s |= TVIS_EXPANDED;
        return s;
    }

    // Expansion by code: the owner hears of a real change first and may refuse it.
    bool Expand(AfxTreeItem *it, UINT code)
    {
        if (!m_view || !it) return false;
        bool expanded = it->isExpanded();
        bool want = expanded;
        // The low two bits choose the operation; any other value fails. Already being in the
        // wanted state succeeds without a notification, and an item with no children cannot
        // change.
        switch (code & 3) {
        case TVE_EXPAND: want = true; break;
        case TVE_COLLAPSE: want = false; break;
        case TVE_TOGGLE: want = !expanded; break;
        default: return false;
        }
        if (want == expanded) return true;
        if (it->childCount() == 0) return false;
        // A nonzero answer to the expanding notification refuses the change.
        if (SendExpand(TVN_ITEMEXPANDING, it, want)) return false;
        {
            // The guard keeps Qt's itemExpanded or itemCollapsed signal from entering QtExpanded
            // and notifying a second time.
            Guard g(m_expanding);
            it->setExpanded(want);
        }
        SendExpand(TVN_ITEMEXPANDED, it, want);
        return true;
    }

    // The user expanded or collapsed an item (the change is already made).
    void QtExpanded(QTreeWidgetItem *qi, bool expanded)
    {
        // Ignored while this engine applies an expansion or makes a structural change, and for
        // items that are no longer live.
        if (m_expanding || m_internal) return;
        auto *it = static_cast<AfxTreeItem *>(qi);
        if (!m_live.count(it)) return;
        // Qt has already changed the item, so a refusal is undone under the guard, and no expanded
        // notification follows.
        if (SendExpand(TVN_ITEMEXPANDING, it, expanded)) {
            Guard g(m_expanding);
            it->setExpanded(!expanded);   // refused: back as it was
            return;
        }
        SendExpand(TVN_ITEMEXPANDED, it, expanded);
    }

    // Fills only itemNew; the result is the owner's answer, used by the callers as a refusal flag
    // for the expanding notification.
    LRESULT SendExpand(int code, AfxTreeItem *it, bool expand)
    {
        NMTREEVIEW nm;
        nm.hdr.code = UINT(code);
        nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        Fill(nm.itemNew, it);
        return Send(&nm.hdr);
    }

    // Without an image list the icon is cleared; with one, the current item shows selImage and the
    // others show image.
    void UpdateIcon(AfxTreeItem *it)
    {
        if (!m_images) {
            it->setIcon(0, QIcon());
            return;
        }
        bool sel = m_view && m_view->currentItem() == it;
        it->setIcon(0, m_images->GetIcon(sel ? it->selImage : it->image));
    }

    void UpdateAllIcons()
    {
        if (!m_view) return;
        for (QTreeWidgetItemIterator i(m_view); *i; ++i) UpdateIcon(static_cast<AfxTreeItem *>(*i));
    }

    // Replaces the image list and returns the previous one. The watcher refreshes all icons
    // whenever the list reports a change, and on the list going away forgets it if it is still
    // this engine's list. The icon size follows the list; a null list clears every icon.
    CImageList *SetImageList(CImageList *list)
    {
        CImageList *prev = m_images;
        if (prev) prev->RemoveWatcher(this);
        m_images = list;
        if (list) {
            list->AddWatcher(this, [this, list](bool gone) {
                if (gone && m_images == list) m_images = nullptr;
                UpdateAllIcons();
            });
            if (m_view) m_view->setIconSize(QSize(list->Width(), list->Height()));
        }
        UpdateAllIcons();
        return prev;
    }

    // Every item that exists, for handle checks and for the item count.
    std::unordered_set<AfxTreeItem *> m_live;
    CImageList *m_images = nullptr;
    // Nonzero while an expansion made here is applied.
    int m_expanding = 0;
    int m_codeSelect = 0;
    UINT m_action = TVC_UNKNOWN;
    // True only while the base class handles a mouse press or double-click.
    bool m_byMouse = false;
};

void AfxTreeWidget::rightClickAt(QPoint vp)
{
    // Win32 trees keep the selection on a right click; the owner hears NM_RCLICK.
    setFocus(Qt::MouseFocusReason);
    // The selection is left as it is; the notification goes out first.
    m_e->SendCode(NM_RCLICK);
    // After the handler returns, the view may be gone; nothing more is touched then.
    if (!m_e->m_view) return;   // the handler destroyed the control
    // The owner's handler gets the point in the widget's coordinates, not the viewport's.
    QPoint p = viewport()->mapTo(this, vp);
    if (CTreeCtrl *c = m_e->Ctrl()) c->OnControlRButtonDown(MK_RBUTTON, CPoint(p.x(), p.y()));
}

void AfxTreeWidget::mousePressEvent(QMouseEvent *ev)
{
    QPoint vp = ev->position().toPoint();
    // A right press never reaches the base handler, so it cannot move the selection.
    if (ev->button() == Qt::RightButton) {
        rightClickAt(vp);
        ev->accept();
        return;
    }
    // Any selection change the base handler makes is reported as by mouse.
    m_e->m_byMouse = true;
    QTreeWidget::mousePressEvent(ev);
    m_e->m_byMouse = false;
}

void AfxTreeWidget::mouseDoubleClickEvent(QMouseEvent *ev)
{
    // Only the left button acts on a double-click; other buttons are swallowed.
    if (ev->button() != Qt::LeftButton) {
        ev->accept();
        return;
    }
    QPoint vp = ev->position().toPoint();
    // The item under the pointer is taken before the base handler and the notification, which may
    // change the tree.
    QTreeWidgetItem *hit = itemAt(vp);
    m_e->m_byMouse = true;
    QTreeWidget::mouseDoubleClickEvent(ev);
    m_e->m_byMouse = false;
    LRESULT r = m_e->SendCode(NM_DBLCLK);
    // Not handled (0): the item opens or closes, as a tree does on a double-click.
    if (r == 0 && hit && m_e->m_live.count(static_cast<AfxTreeItem *>(hit)) && m_e->m_view)
        m_e->Expand(static_cast<AfxTreeItem *>(hit), TVE_TOGGLE);
}

void AfxTreeWidget::keyPressEvent(QKeyEvent *ev)
{
    // When the key is used, the base handler does not see it.
    const bool used = AfxControlKeyPress<NMTVKEYDOWN>(m_e, ev, TVN_KEYDOWN, [this]() {
        // The keyboard's context menu: a right click on the focused item, or on empty space
        // when no item has the focus.
        QPoint at = AfxEmptyPointOf(viewport(), [this](QPoint p) { return itemAt(p) != nullptr; });
        if (QTreeWidgetItem *it = currentItem()) {
            scrollToItem(it);
            QRect r = visualItemRect(it);
            if (r.isValid()) at = r.center();
        }
        rightClickAt(at);
    });
    if (!used) QTreeWidget::keyPressEvent(ev);
}

QModelIndex AfxTreeWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // End goes to the last item shown also before any item has been chosen (the view itself
    // would then go to the first item, whatever the key).
    if (action == MoveEnd && !currentIndex().isValid()) {
        // Starts at the first row and follows indexBelow to the last row shown, which skips
        // children of collapsed items. In an empty tree both are invalid and an invalid index is
        // returned.
        QModelIndex last = model()->index(0, 0);
        for (QModelIndex next = indexBelow(last); next.isValid(); next = indexBelow(next))
            last = next;
        return last;
    }
    return QTreeWidget::moveCursor(action, modifiers);
}

void AfxTreeWidget::focusInEvent(QFocusEvent *ev)
{
    {
        // Qt makes the first item current on focus; a Win32 tree selects nothing by itself.
        AfxTreeEngine::Guard g(m_e->m_internal);
        QTreeWidgetItem *prev = currentItem();
        QTreeWidget::focusInEvent(ev);
        if (currentItem() != prev) {
            setCurrentItem(prev);
            if (!prev) clearSelection();
        }
    }
    // The owner hears of the focus only after the current item is back as it was.
    m_e->SendCode(NM_SETFOCUS);
}

void AfxTreeWidget::focusOutEvent(QFocusEvent *ev)
{
    QTreeWidget::focusOutEvent(ev);
    m_e->SendCode(NM_KILLFOCUS);
}

// No check against m_live is made here; the caller must pass a live handle.
QTreeWidgetItem *AfxTreeItemFromHandle(HTREEITEM h) { return reinterpret_cast<AfxTreeItem *>(h); }
HTREEITEM AfxTreeHandleFromItem(QTreeWidgetItem *item) { return AfxTreeEngine::Handle(item); }

// ======================================================================================
// CTreeCtrl
CTreeCtrl::CTreeCtrl() = default;

using AfxTreeCtrlHandle = AfxEngineCtrl<CTreeCtrl, AfxTreeEngine, AfxTreeWidget>;

CTreeCtrl::~CTreeCtrl() { AfxTreeCtrlHandle::Release(this); }

void CTreeCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT)
{
    if (nStyleType == GWL_STYLE) ApplyStyle();
}

// Called by right clicks; does nothing unless overridden.
void CTreeCtrl::OnControlRButtonDown(UINT, CPoint) {}

AfxTreeEngine *CTreeCtrl::E() const { return AfxTreeCtrlHandle::Engine(this); }

CWnd *AfxCreateTreeControl(DWORD dwStyle, int nID, QWidget *parent)
{
    return AfxTreeCtrlHandle::CreateForTemplate(dwStyle, nID, parent);
}

void CTreeCtrl::CreateEngine(QWidget *parentWidget)
{
    m_engine = std::make_unique<AfxTreeEngine>(this, parentWidget);
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return AfxTreeCtrlHandle::Create(this, dwStyle, rect, pParentWnd, nID);
}

QTreeWidget *CTreeCtrl::GetTreeWidget() const { return E() ? E()->m_view : nullptr; }

void CTreeCtrl::ApplyStyle() { AfxTreeCtrlHandle::ApplyStyle(this); }

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

// Fields not named in the mask are stored as zero or empty; the state arguments are ignored.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT, UINT, LPARAM lParam,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    if (!E()) return nullptr;
    return E()->Insert((nMask & TVIF_TEXT) && lpszItem ? CString(lpszItem) : CString(),
                            (nMask & TVIF_IMAGE) ? nImage : 0, (nMask & TVIF_SELECTEDIMAGE) ? nSelectedImage : 0,
                            (nMask & TVIF_PARAM) ? lParam : 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT *p)
{
    // A null insert record gives no item.
    if (!p) return nullptr;
    return InsertItem(p->item.mask, p->item.pszText, p->item.iImage, p->item.iSelectedImage, p->item.state,
                      p->item.stateMask, p->item.lParam, p->hParent, p->hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return E() && E()->Delete(hItem); }
BOOL CTreeCtrl::DeleteAllItems() { return E() && E()->Delete(TVI_ROOT); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    return it ? CString::FromQString(it->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it) return FALSE;
    // A null text is stored as empty.
    it->setText(0, CString(lpszItem ? lpszItem : "").ToQString());
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    return it ? DWORD_PTR(it->data) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it) return FALSE;
    it->data = LPARAM(dwData);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int &nImage, int &nSelectedImage) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it) return FALSE;
    nImage = it->image;
    nSelectedImage = it->selImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it) return FALSE;
    it->image = nImage;
    it->selImage = nSelectedImage;
    // The icon is refreshed so a change to the current item's images shows at once.
    E()->UpdateIcon(it);
    return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM *p) const
{
    AfxTreeItem *it = E() && p ? E()->Item(p->hItem) : nullptr;
    if (!it) return FALSE;
    if (p->mask & TVIF_TEXT) {
        CString s = GetItemText(p->hItem);
        if (p->pszText && p->cchTextMax > 0) {
            // At most cchTextMax - 1 bytes are copied, then a terminator. Example: "Hello" with
            // cchTextMax 4 gives "Hel".
            int n = std::min(s.GetLength(), p->cchTextMax - 1);
            std::memcpy(p->pszText, s.GetString(), size_t(n));
            p->pszText[n] = 0;
        }
    }
    if (p->mask & TVIF_IMAGE) p->iImage = it->image;
    if (p->mask & TVIF_SELECTEDIMAGE) p->iSelectedImage = it->selImage;
    if (p->mask & TVIF_PARAM) p->lParam = it->data;
    // A zero stateMask means all state bits.
    if (p->mask & TVIF_STATE) p->state = E()->State(it) & (p->stateMask ? p->stateMask : ~0u);
    if (p->mask & TVIF_CHILDREN) p->cChildren = it->childCount() > 0 ? 1 : 0;
    return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM *p)
{
    AfxTreeItem *it = E() && p ? E()->Item(p->hItem) : nullptr;
    if (!it) return FALSE;
    // The state fields are ignored; the icon is always refreshed.
    if (p->mask & TVIF_TEXT) it->setText(0, CString(p->pszText ? p->pszText : "").ToQString());
    if (p->mask & TVIF_IMAGE) it->image = p->iImage;
    if (p->mask & TVIF_SELECTEDIMAGE) it->selImage = p->iSelectedImage;
    if (p->mask & TVIF_PARAM) it->data = p->lParam;
    E()->UpdateIcon(it);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    return it ? (E()->State(it) & nStateMask) : 0;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    return it && it->childCount() > 0;
}

// Counts every live item, including those under collapsed parents.
UINT CTreeCtrl::GetCount() const { return E() ? UINT(E()->m_live.size()) : 0; }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    if (!E() || !E()->m_view) return nullptr;
    QTreeWidget *w = E()->m_view;
    auto h = [](QTreeWidgetItem *i) { return i ? AfxTreeEngine::Handle(i) : nullptr; };
    if (nCode == TVGN_ROOT) return h(w->topLevelItem(0));
    if (nCode == TVGN_CARET) return h(w->currentItem());
    // The first visible item is the one at viewport point (1,1), so an empty view gives null.
    if (nCode == TVGN_FIRSTVISIBLE) return h(w->itemAt(QPoint(1, 1)));
    if (nCode == TVGN_CHILD && (hItem == TVI_ROOT || hItem == nullptr)) return h(w->topLevelItem(0));
    AfxTreeItem *it = E()->Item(hItem);
    if (!it) return nullptr;
    QTreeWidgetItem *parent = it->parent();
    int idx = parent ? parent->indexOfChild(it) : w->indexOfTopLevelItem(it);
    // Out-of-range sibling positions give nullptr, so the first and last siblings have no previous
    // and next.
    auto sibling = [&](int i) -> QTreeWidgetItem * {
        int n = parent ? parent->childCount() : w->topLevelItemCount();
        if (i < 0 || i >= n) return nullptr;
        return parent ? parent->child(i) : w->topLevelItem(i);
    };
    switch (nCode) {
    case TVGN_NEXT: return h(sibling(idx + 1));
    case TVGN_PREVIOUS: return h(sibling(idx - 1));
    case TVGN_PARENT: return h(parent);
    case TVGN_CHILD: return h(it->child(0));
    case TVGN_NEXTVISIBLE: return h(w->itemBelow(it));
    case TVGN_PREVIOUSVISIBLE: return h(w->itemAbove(it));
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    if (!E()) return FALSE;
    // Drop highlight and first-visible codes only make the item visible; any other code except
    // caret fails.
    if (nCode != TVGN_CARET) return nCode == TVGN_DROPHILITE || nCode == TVGN_FIRSTVISIBLE ? EnsureVisible(hItem) : FALSE;
    AfxTreeItem *it = E()->Item(hItem);
    // A null handle with TVGN_CARET clears the selection; a non-null handle that is not live
    // fails.
    if (!it && hItem) return FALSE;
    E()->Select(it, TVC_UNKNOWN);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    return it && E()->Expand(it, nCode);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it || !E()->m_view) return FALSE;
    for (QTreeWidgetItem *p = it->parent(); p; p = p->parent())
        if (!p->isExpanded()) E()->Expand(static_cast<AfxTreeItem *>(p), TVE_EXPAND);
    E()->m_view->scrollToItem(it);
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT *pFlags) const
{
    if (pFlags) *pFlags = TVHT_NOWHERE;
    if (!E() || !E()->m_view) return nullptr;
    QTreeWidget *w = E()->m_view;
    // The point is in the widget's coordinates and is mapped into the viewport before the lookup;
    // any hit is reported as on the label.
    QTreeWidgetItem *it = w->itemAt(w->viewport()->mapFrom(w, QPoint(pt.x, pt.y)));
    if (!it) return nullptr;
    if (pFlags) *pFlags = TVHT_ONITEMLABEL;
    return AfxTreeEngine::Handle(it);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const
{
    AfxTreeItem *it = E() ? E()->Item(hItem) : nullptr;
    if (!it || !lpRect || !E()->m_view) return FALSE;
    QTreeWidget *w = E()->m_view;
    QRect r = w->visualItemRect(it);
    // An item with no valid rectangle, such as one inside a collapsed parent, fails. The last
    // argument is ignored.
    if (!r.isValid()) return FALSE;
    QPoint tl = w->viewport()->mapTo(w, r.topLeft());
    lpRect->left = tl.x();
    lpRect->top = tl.y();
    lpRect->right = tl.x() + r.width();
    lpRect->bottom = tl.y() + r.height();
    return TRUE;
}

CImageList *CTreeCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    // Only the normal image list is kept; other types return nullptr.
    if (!E() || nImageListType != TVSIL_NORMAL) return nullptr;
    return E()->SetImageList(pImageList);
}

CImageList *CTreeCtrl::GetImageList(int nImageListType) const
{
    return E() && nImageListType == TVSIL_NORMAL ? E()->m_images : nullptr;
}


// ======================================================================================
// Test seams
namespace {

bool treePoint(CTreeCtrl &tree, HTREEITEM hItem, QPoint &pt)
{
    QTreeWidget *w = tree.GetTreeWidget();
    if (!w) return false;
    // Without an item, the point is at the middle of the viewport's width, two pixels above its
    // bottom, and is usable only if no item lies there.
    if (!hItem) {
        QPoint p(w->viewport()->width() / 2, w->viewport()->height() - 2);
        if (w->itemAt(p)) return false;
        pt = p;
        return true;
    }
    if (!tree.EnsureVisible(hItem)) return false;
    QRect r = w->visualItemRect(AfxTreeItemFromHandle(hItem));
    if (!r.isValid()) return false;
    // The point is at the row's vertical centre, half the row's width in from the left but at most
    // 20 pixels. Example: a row 100 pixels wide gives left + 20; one 30 wide gives left + 15.
    pt = QPoint(r.left() + std::min(r.width() / 2, 20), r.center().y());
    return true;
}

} // namespace

BOOL AfxTestClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem)
{
    QPoint p;
    if (!treePoint(tree, hItem, p)) return FALSE;
    AfxTestClickViewport(tree.GetTreeWidget()->viewport(), p, Qt::LeftButton, Qt::NoModifier, false);
    return TRUE;
}

BOOL AfxTestDoubleClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem)
{
    QPoint p;
    if (!treePoint(tree, hItem, p)) return FALSE;
    // Differs from the single click only in the last argument.
    AfxTestClickViewport(tree.GetTreeWidget()->viewport(), p, Qt::LeftButton, Qt::NoModifier, true);
    return TRUE;
}

BOOL AfxTestRightClickTreeItem(CTreeCtrl &tree, HTREEITEM hItem)
{
    QPoint p;
    if (!treePoint(tree, hItem, p)) return FALSE;
    AfxTestClickViewport(tree.GetTreeWidget()->viewport(), p, Qt::RightButton, Qt::NoModifier, false);
    return TRUE;
}
