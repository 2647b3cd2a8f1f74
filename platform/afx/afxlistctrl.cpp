// The list control: a model/view list over a vector of rows.
#include "afxcmnimpl.h"
#include "afxstablesort.h"
#include "afxtextwidths.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// ======================================================================================
// List control engine
namespace {

bool prefixNoCase(const CString &text, const char *prefix, bool whole)
{
    size_t n = std::strlen(prefix);
    if (size_t(text.GetLength()) < n) return false;
    if (whole && size_t(text.GetLength()) != n) return false;
    const char *t = text.GetString();
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(t[i]);
        unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

POINT toPoint(const QPoint &p)
{
    POINT r;
    r.x = p.x();
    r.y = p.y();
    return r;
}

} // namespace

struct AfxListRow {
    CString text;
    int image = 0;
    LPARAM data = 0;
    UINT state = 0;
    int textWidth = -1;   // the text's width in the view's font, -1 while not measured
};

class AfxListEngine;

class AfxListModel : public QAbstractListModel {
public:
    explicit AfxListModel(AfxListEngine *e) : m_e(e) {}
    int rowCount(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    void insertRowsAt(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void insertDone() { endInsertRows(); }
    void removeRowsAt(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void removeDone() { endRemoveRows(); }
    void resetBegin() { beginResetModel(); }
    void resetEnd() { endResetModel(); }
    void rowChanged(int row) { QModelIndex i = index(row); emit dataChanged(i, i); }
    void allChanged()
    {
        int n = rowCount(QModelIndex());
        if (n > 0) emit dataChanged(index(0), index(n - 1));
    }

private:
    AfxListEngine *m_e;
};

class AfxListDelegate : public QStyledItemDelegate {
public:
    explicit AfxListDelegate(AfxListEngine *e, QObject *parent) : QStyledItemDelegate(parent), m_e(e) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    AfxListEngine *m_e;
};

class AfxListWidget : public AfxEngineView<QListView, AfxListEngine> {
public:
    AfxListWidget(AfxListEngine *e, QWidget *parent) : AfxEngineView(e, parent) {}
    // Lays the rows out again once control returns to the event loop.
    void relayoutLater() { scheduleDelayedItemsLayout(); }

protected:
    void changeEvent(QEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseDoubleClickEvent(QMouseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void focusInEvent(QFocusEvent *ev) override;
    void focusOutEvent(QFocusEvent *ev) override;

private:
    void rightClickAt(QPoint viewportPos, bool keepSelection);
};

class AfxListEngine : public AfxEngineBase<CListCtrl, AfxListWidget> {
public:
    AfxListEngine(CListCtrl *ctrl, QWidget *parent) : AfxEngineBase(ctrl)
    {
        m_model = new AfxListModel(this);
        SetView(new AfxListWidget(this, parent));
        m_view->setModel(m_model);
        m_view->setItemDelegate(new AfxListDelegate(this, m_view));
        m_view->setUniformItemSizes(true);
        m_view->setLayoutMode(QListView::Batched);
        m_view->setBatchSize(2000);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setMovement(QListView::Static);
        m_view->setResizeMode(QListView::Adjust);
        QObject::connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_view,
                         [this](const QItemSelection &sel, const QItemSelection &desel) { QtSelectionChanged(sel, desel); });
        QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, m_view,
                         [this](const QModelIndex &cur, const QModelIndex &) { QtCurrentChanged(cur); });
        SetStyle(LVS_ICON);
    }
    ~AfxListEngine()
    {
        DetachImageLists();
        delete m_view;   // NULL when the widget went with its parent
        delete m_model;  // the rows' model belongs to the engine
    }

    void DetachImageLists()
    {
        for (CImageList *l : {m_normal, m_small})
            if (l) l->RemoveWatcher(this);
        m_normal = m_small = nullptr;
    }

    // --- style ------------------------------------------------------------------------
    void SetStyle(DWORD style)
    {
        if (!m_view) return;
        DWORD mode = style & LVS_TYPEMASK;
        bool single = style & LVS_SINGLESEL;
        if (m_styleKnown && mode == m_mode && single == m_single && bool(style & LVS_SHOWSELALWAYS) == m_showSelAlways)
            return;
        m_styleKnown = true;
        m_mode = mode;
        m_single = single;
        m_showSelAlways = style & LVS_SHOWSELALWAYS;
        m_view->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        switch (mode) {
        case LVS_ICON:
            m_view->setViewMode(QListView::IconMode);
            m_view->setFlow(QListView::LeftToRight);
            m_view->setWrapping(true);
            m_view->setIconSize(QSize(32, 32));
            m_view->setGridSize(QSize(80, 64));
            m_view->setWordWrap(true);
            break;
        case LVS_SMALLICON:
            m_view->setViewMode(QListView::ListMode);
            m_view->setFlow(QListView::LeftToRight);
            m_view->setWrapping(true);
            m_view->setIconSize(QSize(16, 16));
            // Cells as wide as the widest text (the delegate's uniform size), no fixed grid.
            m_view->setGridSize(QSize());
            m_view->setWordWrap(false);
            break;
        default:   // LVS_LIST (and LVS_REPORT, shown as a list: the system uses no columns)
            m_view->setViewMode(QListView::ListMode);
            m_view->setFlow(QListView::TopToBottom);
            m_view->setWrapping(true);
            m_view->setIconSize(QSize(16, 16));
            m_view->setGridSize(QSize());
            m_view->setWordWrap(false);
            break;
        }
        m_view->setUniformItemSizes(true);
        m_view->setMovement(QListView::Static);
        m_view->setResizeMode(QListView::Adjust);
        m_view->viewport()->update();
    }

    // --- rows -------------------------------------------------------------------------
    int Count() const { return int(m_rows.size()); }
    bool Valid(int i) const { return i >= 0 && size_t(i) < m_rows.size(); }

    int Insert(int at, CString text, int image, LPARAM data, UINT state)
    {
        if (at < 0) return -1;
        if (size_t(at) > m_rows.size()) at = int(m_rows.size());
        auto fill = [&](AfxListRow &r) {
            r.text = std::move(text);
            r.image = image;
            r.data = data;
            TrackWidth(r);
        };
        m_work += 1 + (m_rows.size() - size_t(at));   // the rows after it move
        if (size_t(at) == m_rows.size() && m_view) {
            // Appended: the view hears of the appended rows together (AnnounceRows), before
            // anything else reads or changes the list, or when control returns to the event
            // loop, so that a list filled row by row is laid out once.
            fill(m_rows.emplace_back());
            if (!m_announcePending) {
                m_announcePending = true;
                QTimer::singleShot(0, m_view, [this]() { AnnounceRows(); });
            }
        } else {
            AfxListRow r;
            fill(r);
            AnnounceRows();
            Guard g(m_internal);
            m_model->insertRowsAt(at, at);
            m_rows.insert(m_rows.begin() + at, std::move(r));
            ++m_modelRows;
            m_model->insertDone();
            if (m_focused >= at) ++m_focused;
        }
        MarkSelectionDirty();
        if (state & (LVIS_SELECTED | LVIS_FOCUSED)) SetState(at, state, LVIS_SELECTED | LVIS_FOCUSED);
        return at;
    }

    // The rows appended since the view last heard of the rows, announced as one insertion.
    void AnnounceRows()
    {
        m_announcePending = false;
        if (m_modelRows >= Count()) return;
        Guard g(m_internal);
        m_model->insertRowsAt(m_modelRows, Count() - 1);
        m_modelRows = Count();
        m_model->insertDone();
    }

    bool Delete(int i)
    {
        if (!Valid(i)) return false;
        AnnounceRows();
        {
            Guard g(m_internal);
            if (m_rows[size_t(i)].state & LVIS_SELECTED) --m_selected;
            // The widest text (or a near tie) leaving: the width is found again when next needed.
            if (m_rows[size_t(i)].textWidth >= m_textWidth - kWidthSlack) m_widthStale = true;
            m_model->removeRowsAt(i, i);
            m_work += m_rows.size() - size_t(i);
            m_rows.erase(m_rows.begin() + i);
            --m_modelRows;
            m_model->removeDone();
            if (m_focused == i) m_focused = -1;
            else if (m_focused > i) --m_focused;
            if (m_mark == i) m_mark = -1;
            else if (m_mark > i) --m_mark;
        }
        SyncCurrent();
        MarkSelectionDirty();
        return true;
    }

    void DeleteAll()
    {
        Guard g(m_internal);
        m_model->resetBegin();
        m_rows.clear();
        m_modelRows = 0;
        m_rows.shrink_to_fit();
        m_textWidth = 0;
        m_widestText = CString();
        m_widthStale = false;
        m_remeasure = false;
        m_widestExact = true;
        m_model->resetEnd();
        m_selected = 0;
        m_focused = -1;
        m_mark = -1;
        m_selDirty = false;
    }

    void Reserve(int n)
    {
        if (n > 0) m_rows.reserve(size_t(n));
    }

    // --- the widest text ---------------------------------------------------------------
    // In the list and small-icon modes every row is as wide as the widest text (plus icon
    // and margins): Qt's uniform item size is the delegate's size for one row, widened to
    // that text. The width is kept up as rows come and change; a widest row going away, or
    // a new font, has it found again (from the rows' stored widths) at the next layout.
    // A text's width for ranking the rows: the sum of its letters' advances and of the
    // kerning of its neighbouring pairs, each measured once by the shaper and kept (a row
    // costs a few table look-ups, not a shaping). Rounded up as the style rounds a text's
    // natural width.
    int MeasureText(const CString &text)
    {
        if (!m_view) return -1;
        if (!m_widths) m_widths.emplace(m_view->font());
        return int(std::ceil(m_widths->Estimate(text)));
    }

    void TrackWidth(AfxListRow &r)
    {
        r.textWidth = MeasureText(r.text);
        if (r.textWidth < 0) m_widthStale = true;
        else if (r.textWidth > m_textWidth) {
            m_textWidth = r.textWidth;
            m_widestText = r.text;
            m_widestExact = false;
        } else if (r.textWidth >= m_textWidth - kWidthSlack) {
            m_widestExact = false;   // a near tie: the shaper decides
        }
    }

    void SetText(int i, const CString &text)
    {
        AfxListRow &r = m_rows[size_t(i)];
        int old = r.textWidth;
        int widest = m_textWidth;
        bool wasStale = m_widthStale;
        bool wasExact = m_widestExact;
        r.text = text;
        TrackWidth(r);
        if (old >= widest - kWidthSlack && r.textWidth <= widest) m_widthStale = true;   // no longer (alone) the widest
        // Qt lays the rows out again on inserts and removals, not on changed data.
        if ((m_textWidth != widest || m_widthStale != wasStale || m_widestExact != wasExact) && m_view && m_mode != LVS_ICON)
            m_view->relayoutLater();
    }

    // The widest text of the rows (the one that sets the width of the columns). The rows are
    // ranked by their summed widths; the texts within a pixel of the widest sum are then
    // shaped as the view shapes them and the widest of those is taken, so that kerning or a
    // ligature that the sums miss does not choose a narrower text.
    const CString &WidestText()
    {
        if (m_remeasure) {
            m_widths.reset();
            for (AfxListRow &r : m_rows) r.textWidth = -1;
            m_remeasure = false;
            m_widthStale = true;
        }
        if (m_widthStale && m_view) {
            m_textWidth = 0;
            m_widestText = CString();
            m_work += m_rows.size();
            for (AfxListRow &r : m_rows) {
                if (r.textWidth < 0) r.textWidth = MeasureText(r.text);
                if (r.textWidth > m_textWidth) {
                    m_textWidth = r.textWidth;
                    m_widestText = r.text;
                }
            }
            m_widthStale = false;
            m_widestExact = false;
        }
        if (!m_widestExact && m_view && m_widths) {
            double best = -1;
            int shaped = 0;
            m_work += m_rows.size();
            for (const AfxListRow &r : m_rows) {
                if (r.textWidth < m_textWidth - kWidthSlack) continue;
                double w = m_widths->Shaped(r.text);
                if (w > best) {
                    best = w;
                    m_widestText = r.text;
                }
                // Rows of one width (names that differ in their digits) are shaped a few at a
                // time, not all: the sums of such rows are their shaped widths.
                if (++shaped == kShapedCandidates) break;
            }
            m_widestExact = true;
        }
        return m_widestText;
    }

    void FontChanged()
    {
        m_remeasure = true;
        if (m_view) m_view->relayoutLater();
    }

    // --- states ----------------------------------------------------------------------
    // Changes one row's state and reports the change (LVN_ITEMCHANGED), whoever made it.
    void SetState(int i, UINT state, UINT mask)
    {
        mask &= (LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED);
        if (!Valid(i) || !mask) return;
        if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && m_single) {
            // One selected row at most.
            for (int j = 0; m_selected > 0 && j < Count(); ++j)
                if (j != i && (m_rows[size_t(j)].state & LVIS_SELECTED)) ApplyState(j, 0, LVIS_SELECTED);
        }
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && m_focused != i && Valid(m_focused))
            ApplyState(m_focused, 0, LVIS_FOCUSED);
        ApplyState(i, state, mask);
    }

    void ApplyState(int i, UINT state, UINT mask)
    {
        AfxListRow &r = m_rows[size_t(i)];
        UINT old = r.state;
        UINT now = (old & ~mask) | (state & mask);
        if (now == old) return;
        r.state = now;
        if ((old ^ now) & LVIS_SELECTED) {
            m_selected += (now & LVIS_SELECTED) ? 1 : -1;
            if (now & LVIS_SELECTED) m_mark = i;
            MarkSelectionDirty();
        }
        if ((old ^ now) & LVIS_FOCUSED) {
            if (now & LVIS_FOCUSED) m_focused = i;
            else if (m_focused == i) m_focused = -1;
            SyncCurrent();
        }
        if (m_view) m_view->viewport()->update();
        NotifyChanged(i, old, now);
    }

    void NotifyChanged(int i, UINT old, UINT now)
    {
        if (!m_ctrl) return;
        NMLISTVIEW nm;
        nm.hdr.code = UINT(LVN_ITEMCHANGED);
        nm.iItem = i;
        nm.uOldState = old;
        nm.uNewState = now;
        nm.uChanged = LVIF_STATE;
        nm.lParam = m_rows[size_t(i)].data;
        Send(&nm.hdr);
    }

    // Qt's current index follows the focused row.
    void SyncCurrent()
    {
        if (!m_view) return;
        AnnounceRows();
        Guard g(m_internal);
        QModelIndex want = Valid(m_focused) ? m_model->index(m_focused) : QModelIndex();
        if (m_view->selectionModel()->currentIndex() != want)
            m_view->selectionModel()->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
    }

    // Qt's selection model follows the rows' states, brought up to date before the user
    // acts on the view (so that a hundred thousand code changes cost one pass).
    // The rows' states changed: the view's own selection (what assistive tools read) follows
    // once the current event is done, in one pass however many rows changed.
    void MarkSelectionDirty()
    {
        m_selDirty = true;
        if (m_syncPending || !m_view) return;
        m_syncPending = true;
        QTimer::singleShot(0, m_view, [this]() {
            m_syncPending = false;
            SyncSelection();
        });
    }

    void SyncSelection()
    {
        if (!m_selDirty || !m_view) return;
        AnnounceRows();
        Guard g(m_internal);
        QItemSelection sel;
        int n = Count();
        int seen = 0;
        m_work += size_t(n);
        for (int i = 0; i < n && seen < m_selected;) {
            if (!(m_rows[size_t(i)].state & LVIS_SELECTED)) { ++i; continue; }
            int j = i;
            while (j + 1 < n && (m_rows[size_t(j + 1)].state & LVIS_SELECTED)) ++j;
            sel.select(m_model->index(i), m_model->index(j));
            seen += j - i + 1;
            i = j + 1;
        }
        m_view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        m_selDirty = false;
    }

    void QtSelectionChanged(const QItemSelection &sel, const QItemSelection &desel)
    {
        if (m_internal) return;
        // The user changed the selection: the rows follow, each change reported.
        for (const QItemSelectionRange &r : desel)
            m_work += size_t(r.bottom() - r.top() + 1);
        for (const QItemSelectionRange &r : sel)
            m_work += size_t(r.bottom() - r.top() + 1);
        for (const QItemSelectionRange &r : desel)
            for (int i = r.top(); i <= r.bottom(); ++i)
                if (Valid(i) && (m_rows[size_t(i)].state & LVIS_SELECTED)) ApplyState(i, 0, LVIS_SELECTED);
        for (const QItemSelectionRange &r : sel)
            for (int i = r.top(); i <= r.bottom(); ++i)
                if (Valid(i) && !(m_rows[size_t(i)].state & LVIS_SELECTED)) ApplyState(i, LVIS_SELECTED, LVIS_SELECTED);
        m_selDirty = false;
    }

    void QtCurrentChanged(const QModelIndex &cur)
    {
        if (m_internal) return;
        int i = cur.isValid() ? cur.row() : -1;
        if (i == m_focused) return;
        if (Valid(m_focused)) ApplyState(m_focused, 0, LVIS_FOCUSED);
        if (Valid(i)) ApplyState(i, LVIS_FOCUSED, LVIS_FOCUSED);
    }

    int NextItem(int start, int flags) const
    {
        int n = Count();
        if ((flags & LVNI_SELECTED) && m_selected == 0) return -1;
        for (int i = std::max(start + 1, 0); i < n; ++i) {
            UINT s = m_rows[size_t(i)].state;
            if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
            return i;
        }
        return -1;
    }

    int Find(const LVFINDINFO *info, int start) const
    {
        if (!info) return -1;
        int n = Count();
        auto match = [&](int i) {
            const AfxListRow &r = m_rows[size_t(i)];
            if (info->flags & LVFI_PARAM) return r.data == info->lParam;
            if (info->flags & (LVFI_STRING | LVFI_PARTIAL))
                return prefixNoCase(r.text, info->psz ? info->psz : "", !(info->flags & LVFI_PARTIAL));
            return false;
        };
        int from = std::max(start + 1, 0);
        for (int i = from; i < n; ++i)
            if (match(i)) return i;
        if (info->flags & LVFI_WRAP)
            for (int i = 0; i < std::min(from, n); ++i)
                if (match(i)) return i;
        return -1;
    }

    void Sort(PFNLVCOMPARE pfn, LPARAM lParamSort)
    {
        if (!pfn) return;
        AnnounceRows();
        Guard g(m_internal);
        // The focused row is marked so that it can be found again after the sort.
        bool hadFocus = Valid(m_focused);
        if (hadFocus) m_rows[size_t(m_focused)].state |= kSortMark;
        emit m_model->layoutAboutToBeChanged();
        // The rows' positions are sorted (light to move), then the rows are laid out once in
        // that order. Stable: rows the callback calls equal keep their order. Rows often come
        // in runs already in order (or in reverse), which the sort uses.
        std::vector<std::pair<LPARAM, size_t>> order(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) order[i] = {m_rows[i].data, i};
        // A row's item data is most often the address of what the callback reads, which
        // mostly lies in its first two cache lines: they are fetched a little before the row
        // is compared (a fetch hint never faults, whatever the value; the second line's
        // address is reckoned as a number, since the value need not point anywhere), as the
        // items need not lie in the order the comparisons visit them.
        AfxStableRunSort(
            order,
            [this, pfn, lParamSort](const auto &a, const auto &b) {
                ++m_work;
                return pfn(a.first, b.first, lParamSort) < 0;
            },
            [](const auto &e) {
                const auto address = static_cast<uintptr_t>(e.first);
                __builtin_prefetch(reinterpret_cast<const void *>(address));
                __builtin_prefetch(reinterpret_cast<const void *>(address + 64));
            });
        m_work += m_rows.size();
        PermuteRows(order);
        m_focused = -1;
        if (hadFocus) {
            for (int i = 0; i < Count(); ++i)
                if (m_rows[size_t(i)].state & kSortMark) {
                    m_rows[size_t(i)].state &= ~kSortMark;
                    m_focused = i;
                    break;
                }
        }
        m_mark = -1;
        // Qt's persistent indexes (current, selection) are rebuilt from the rows.
        if (m_view) m_view->selectionModel()->clear();
        emit m_model->layoutChanged();
        MarkSelectionDirty();
        SyncCurrent();
        if (m_view) m_view->viewport()->update();
    }
    static constexpr UINT kSortMark = 0x80000000u;

    // Puts the rows in the sorted order in place: row k becomes the row that stood at
    // order[k].second. Each cycle of the permutation is followed once, a row moving straight
    // to its new place (one row held aside per cycle), so that no second array of rows is
    // made: for a million rows that array is tens of megabytes of memory written afresh.
    // Rows already in their place (a list that came sorted) do not move. order[k].second is
    // set to k as row k is placed.
    void PermuteRows(std::vector<std::pair<LPARAM, size_t>> &order)
    {
        for (size_t k = 0; k < order.size(); ++k) {
            if (order[k].second == k) continue;
            AfxListRow held = std::move(m_rows[k]);
            size_t to = k;
            for (;;) {
                const size_t from = order[to].second;
                order[to].second = to;
                if (from == k) {
                    m_rows[to] = std::move(held);
                    break;
                }
                // The row that moves after this one is fetched while this one moves.
                __builtin_prefetch(&m_rows[order[from].second]);
                m_rows[to] = std::move(m_rows[from]);
                to = from;
            }
        }
    }

    AfxListRow *Row(int i) { return Valid(i) ? &m_rows[size_t(i)] : nullptr; }
    const AfxListRow *Row(int i) const { return Valid(i) ? &m_rows[size_t(i)] : nullptr; }

    QIcon IconFor(int image) const
    {
        CImageList *l = m_mode == LVS_ICON ? m_normal : m_small;
        return l ? l->GetIcon(image) : QIcon();
    }

    CImageList *SetImageList(CImageList *list, int type)
    {
        CImageList *&slot = type == LVSIL_NORMAL ? m_normal : m_small;
        CImageList *prev = slot;
        if (prev && prev != list && prev != (type == LVSIL_NORMAL ? m_small : m_normal)) prev->RemoveWatcher(this);
        slot = list;
        auto watch = [this](CImageList *l) {
            if (!l) return;
            l->AddWatcher(this, [this, l](bool gone) {
                if (gone) {
                    if (m_normal == l) m_normal = nullptr;
                    if (m_small == l) m_small = nullptr;
                    if (m_view && m_mode != LVS_ICON) m_view->relayoutLater();
                }
                if (m_view) m_view->viewport()->update();
            });
        };
        watch(m_normal);
        if (m_small != m_normal) watch(m_small);
        if (m_view) {
            // The rows' size in the list modes has room for a small icon when there are any.
            if (m_mode != LVS_ICON) m_view->relayoutLater();
            m_view->viewport()->update();
        }
        return prev;
    }

    void RowChanged(int i)
    {
        AnnounceRows();
        m_model->rowChanged(i);
    }

    AfxListModel *m_model = nullptr;
    std::vector<AfxListRow> m_rows;
    int m_modelRows = 0;             // the rows the view knows of (the first ones of m_rows)
    bool m_announcePending = false;  // appended rows wait for AnnounceRows
    // What the list did, for the tests of its cost: rows moved, scanned or measured (inserts,
    // removals, sorts, width and selection passes), and the row sizes the view asked for.
    unsigned long long m_work = 0;
    unsigned long long m_sizeHints = 0;
    CImageList *m_normal = nullptr;
    CImageList *m_small = nullptr;
    int m_selected = 0;
    int m_focused = -1;
    int m_mark = -1;
    bool m_selDirty = false;
    bool m_syncPending = false;
    DWORD m_mode = LVS_ICON;
    bool m_single = false;
    bool m_showSelAlways = false;
    bool m_styleKnown = false;
    int m_textWidth = 0;          // the widest measured text
    CString m_widestText;         // ... and its text
    bool m_widthStale = false;    // m_textWidth may be too wide (or a row is not measured)
    bool m_remeasure = false;     // the font changed: every row is measured again
    bool m_widestExact = true;    // m_widestText was chosen by the shaper among the near ties
    std::optional<AfxTextWidths> m_widths;
    static constexpr int kWidthSlack = 1;          // pixels within which summed widths tie
    static constexpr int kShapedCandidates = 64;   // near ties shaped at most per choice
};

int AfxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_e->m_modelRows;
}

QVariant AfxListModel::data(const QModelIndex &index, int role) const
{
    const AfxListRow *r = m_e->Row(index.row());
    if (!r) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return r->text.ToQString();
    case Qt::DecorationRole: {
        QIcon icon = m_e->IconFor(r->image);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
        return QVariant();
    }
}

void AfxListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The rows' own states decide what is drawn selected, whoever changed them.
    QStyleOptionViewItem opt(option);
    const AfxListRow *r = m_e->Row(index.row());
    if (r) {
        bool show = (r->state & LVIS_SELECTED) && (m_e->m_showSelAlways || (m_e->m_view && m_e->m_view->hasFocus()));
        if (show) opt.state |= QStyle::State_Selected;
        else opt.state &= ~QStyle::State_Selected;
        if (r->state & LVIS_FOCUSED) opt.state |= QStyle::State_HasFocus;
        else opt.state &= ~QStyle::State_HasFocus;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

// Room between the columns of the list and small-icon modes.
static constexpr int kListColumnGap = 6;
// Room between the labels of neighbouring icons in the large-icon mode.
static constexpr int kIconCellGap = 4;

QSize AfxListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_e->m_sizeHints;
    if (!index.isValid()) return QStyledItemDelegate::sizeHint(option, index);
    if (m_e->m_mode == LVS_ICON) {
        // Every label gets the width of the icon cell (less a small gap), not the width of
        // the one row Qt measured; longer texts wrap and are cut off within it.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QSize grid = m_e->m_view ? m_e->m_view->gridSize() : QSize();
        if (grid.isValid()) size = QSize(grid.width() - kIconCellGap, std::min(size.height(), grid.height()));
        return size;
    }
    // One size for every row (Qt asks for one row): the size of this row as if it had the
    // widest text, with room for an icon whether or not this row has one.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (m_e->m_view && !(opt.features & QStyleOptionViewItem::HasDecoration) && m_e->m_small) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = m_e->m_view->iconSize();
    }
    opt.text = m_e->WidestText().ToQString();
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w);
    // A little room between the columns.
    size.setWidth(size.width() + kListColumnGap);
    return size;
}

void AfxListWidget::changeEvent(QEvent *ev)
{
    QListView::changeEvent(ev);
    if (ev->type() == QEvent::FontChange) m_e->FontChanged();
}

void AfxListWidget::rightClickAt(QPoint vp, bool keep)
{
    // As the system's list does before the owner hears of the click: a row that is not
    // selected becomes the only selected row (Shift or Ctrl keep the others) and gets the
    // focus, so that a context menu acts on the row clicked; a click on empty space clears
    // the selection. A selected row keeps the whole selection.
    NMITEMACTIVATE nm;
    nm.hdr.code = UINT(NM_RCLICK);
    QModelIndex i = indexAt(vp);
    nm.iItem = i.isValid() ? i.row() : -1;
    nm.ptAction = toPoint(viewport()->mapTo(this, vp));
    setFocus(Qt::MouseFocusReason);
    const int row = nm.iItem;
    if (row >= 0) m_e->SetState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (!keep && (row < 0 || !(m_e->Row(row)->state & LVIS_SELECTED))) {
        for (int j = 0; j < m_e->Count() && m_e->m_selected > 0; ++j)
            if (j != row && (m_e->Row(j)->state & LVIS_SELECTED)) m_e->SetState(j, 0, LVIS_SELECTED);
        if (row >= 0) m_e->SetState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    m_e->Send(&nm.hdr);
    if (!m_e->m_view) return;   // the handler destroyed the control
    if (CListCtrl *c = m_e->Ctrl()) c->OnControlRButtonDown(MK_RBUTTON, CPoint(nm.ptAction));
}

void AfxListWidget::mousePressEvent(QMouseEvent *ev)
{
    m_e->SyncSelection();
    if (ev->button() == Qt::RightButton) {
        rightClickAt(ev->position().toPoint(), ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        ev->accept();
        return;
    }
    QListView::mousePressEvent(ev);
}

void AfxListWidget::mouseDoubleClickEvent(QMouseEvent *ev)
{
    m_e->SyncSelection();
    if (ev->button() != Qt::LeftButton) {
        ev->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(ev);
    NMITEMACTIVATE nm;
    nm.hdr.code = UINT(NM_DBLCLK);
    QModelIndex i = indexAt(ev->position().toPoint());
    nm.iItem = i.isValid() ? i.row() : -1;
    nm.ptAction = toPoint(viewport()->mapTo(this, ev->position().toPoint()));
    m_e->Send(&nm.hdr);
}

void AfxListWidget::keyPressEvent(QKeyEvent *ev)
{
    m_e->SyncSelection();
    const bool used = AfxControlKeyPress<NMLVKEYDOWN>(m_e, ev, LVN_KEYDOWN, [this]() {
        // The keyboard's context menu: a right click on the focused row (the selection stays
        // as it is when that row is selected), or on empty space when no row has the focus.
        QPoint at = AfxEmptyPointOf(viewport(), [this](QPoint p) { return indexAt(p).isValid(); });
        if (m_e->Valid(m_e->m_focused)) {
            QModelIndex fi = m_e->m_model->index(m_e->m_focused);
            scrollTo(fi);
            QRect r = visualRect(fi);
            if (r.isValid()) at = r.center();
        }
        rightClickAt(at, false);
    });
    if (used) return;
    QListView::keyPressEvent(ev);
    // A navigation key without Shift or Ctrl selects the row the focus lands on, also where
    // the focus already stood unselected (the one row of a list, or the last at End), where
    // the view does not move and so selects nothing.
    static const int navigation[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    if (std::find(std::begin(navigation), std::end(navigation), ev->key()) == std::end(navigation) ||
        (ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && !selectionModel()->isSelected(cur))
        selectionModel()->setCurrentIndex(cur, QItemSelectionModel::ClearAndSelect);
}

void AfxListWidget::focusInEvent(QFocusEvent *ev)
{
    {
        // Qt makes the first row current on focus; a Win32 list leaves the focus state
        // alone (its owner decides, NM_SETFOCUS).
        AfxListEngine::Guard g(m_e->m_internal);
        QListView::focusInEvent(ev);
    }
    m_e->SyncCurrent();
    viewport()->update();
    m_e->SendCode(NM_SETFOCUS);
}

void AfxListWidget::focusOutEvent(QFocusEvent *ev)
{
    QListView::focusOutEvent(ev);
    viewport()->update();
    m_e->SendCode(NM_KILLFOCUS);
}


// ======================================================================================
// CListCtrl
CListCtrl::CListCtrl() = default;

using AfxListCtrlHandle = AfxEngineCtrl<CListCtrl, AfxListEngine, AfxListWidget>;

CListCtrl::~CListCtrl() { AfxListCtrlHandle::Release(this); }

void CListCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT)
{
    if (nStyleType == GWL_STYLE) ApplyStyle();
}

void CListCtrl::OnControlRButtonDown(UINT, CPoint) {}

AfxListEngine *CListCtrl::Engine() const { return AfxListCtrlHandle::Engine(this); }

// Every operation but InsertItem works on rows the view knows of.
AfxListEngine *CListCtrl::E() const
{
    AfxListEngine *e = Engine();
    if (e) e->AnnounceRows();
    return e;
}

CWnd *AfxCreateListControl(DWORD dwStyle, int nID, QWidget *parent)
{
    return AfxListCtrlHandle::CreateForTemplate(dwStyle, nID, parent);
}

void CListCtrl::CreateEngine(QWidget *parentWidget)
{
    m_engine = std::make_unique<AfxListEngine>(this, parentWidget);
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return AfxListCtrlHandle::Create(this, dwStyle, rect, pParentWnd, nID);
}

QListView *CListCtrl::GetListView() const { return E() ? E()->m_view : nullptr; }

void CListCtrl::ApplyStyle() { AfxListCtrlHandle::ApplyStyle(this); }

int CListCtrl::GetItemCount() const { return E() ? E()->Count() : 0; }
void CListCtrl::SetItemCount(int nItems)
{
    if (E()) E()->Reserve(nItems);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(const LVITEM *p)
{
    if (!p) return -1;
    return InsertItem(p->mask, p->iItem, p->pszText, p->state, p->stateMask, p->iImage, p->lParam);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    AfxListEngine *e = Engine();
    if (!e) return -1;
    UINT state = (nMask & LVIF_STATE) ? (nState & nStateMask) : 0;
    return e->Insert(nItem, (nMask & LVIF_TEXT) && lpszItem ? CString(lpszItem) : CString(),
                            (nMask & LVIF_IMAGE) ? nImage : 0, (nMask & LVIF_PARAM) ? lParam : 0, state);
}

BOOL CListCtrl::DeleteItem(int nItem) { return E() && E()->Delete(nItem); }

BOOL CListCtrl::DeleteAllItems()
{
    if (!E()) return FALSE;
    E()->DeleteAll();
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    return r && nSubItem == 0 ? r->text : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    CString s = GetItemText(nItem, nSubItem);
    if (!lpszText || nLen <= 0) return 0;
    int n = std::min(s.GetLength(), nLen - 1);
    std::memcpy(lpszText, s.GetString(), size_t(n));
    lpszText[n] = 0;
    return n;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    if (!r || nSubItem != 0) return FALSE;
    E()->SetText(nItem, lpszText ? lpszText : "");
    E()->RowChanged(nItem);
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    const AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    return r ? DWORD_PTR(r->data) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    if (!r) return FALSE;
    r->data = LPARAM(dwData);
    return TRUE;
}

int CListCtrl::GetItemImage(int nItem) const
{
    const AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    return r ? r->image : -1;
}

BOOL CListCtrl::GetItem(LVITEM *p) const
{
    const AfxListRow *r = E() && p ? E()->Row(p->iItem) : nullptr;
    if (!r) return FALSE;
    if (p->mask & LVIF_TEXT) GetItemText(p->iItem, p->iSubItem, p->pszText, p->cchTextMax);
    if (p->mask & LVIF_IMAGE) p->iImage = r->image;
    if (p->mask & LVIF_PARAM) p->lParam = r->data;
    if (p->mask & LVIF_STATE) p->state = r->state & p->stateMask;
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM *p)
{
    AfxListRow *r = E() && p ? E()->Row(p->iItem) : nullptr;
    if (!r || p->iSubItem != 0) return FALSE;
    if (p->mask & LVIF_TEXT) E()->SetText(p->iItem, p->pszText ? p->pszText : "");
    if (p->mask & LVIF_IMAGE) r->image = p->iImage;
    if (p->mask & LVIF_PARAM) r->data = p->lParam;
    E()->RowChanged(p->iItem);
    if (p->mask & LVIF_STATE) E()->SetState(p->iItem, p->state, p->stateMask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    const AfxListRow *r = E() ? E()->Row(nItem) : nullptr;
    return r ? (r->state & nMask) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    if (!E()) return FALSE;
    if (nItem == -1) {
        for (int i = 0; i < E()->Count(); ++i) E()->SetState(i, nState, nMask);
        return TRUE;
    }
    if (!E()->Valid(nItem)) return FALSE;
    E()->SetState(nItem, nState, nMask);
    return TRUE;
}

UINT CListCtrl::GetSelectedCount() const { return E() ? UINT(E()->m_selected) : 0; }

int CListCtrl::GetNextItem(int nItem, int nFlags) const { return E() ? E()->NextItem(nItem, nFlags) : -1; }

int CListCtrl::GetSelectionMark() const { return E() ? E()->m_mark : -1; }

int CListCtrl::FindItem(LVFINDINFO *pFindInfo, int nStart) const
{
    return E() ? E()->Find(pFindInfo, nStart) : -1;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    if (!E() || !E()->Valid(nItem) || !E()->m_view) return FALSE;
    E()->m_view->scrollTo(E()->m_model->index(nItem), QAbstractItemView::EnsureVisible);
    return TRUE;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    if (!E() || !pfnCompare) return FALSE;
    E()->Sort(pfnCompare, LPARAM(dwData));
    return TRUE;
}

BOOL CListCtrl::RedrawItems(int, int)
{
    if (E() && E()->m_view) E()->m_view->viewport()->update();
    return TRUE;
}

BOOL CListCtrl::Update(int nItem)
{
    if (!E() || !E()->Valid(nItem)) return FALSE;
    E()->RowChanged(nItem);
    return TRUE;
}

BOOL CListCtrl::Arrange(UINT)
{
    if (E() && E()->m_view) E()->m_view->doItemsLayout();
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    if (!E() || !E()->m_view) return 0;
    QModelIndex i = E()->m_view->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    if (!E() || !E()->m_view) return 0;
    QListView *v = E()->m_view;
    int h = v->sizeHintForRow(0);
    return h > 0 ? std::max(1, v->viewport()->height() / h) : 0;
}

int CListCtrl::HitTest(CPoint pt, UINT *pFlags) const
{
    if (pFlags) *pFlags = 0;
    if (!E() || !E()->m_view) return -1;
    QListView *v = E()->m_view;
    QModelIndex i = v->indexAt(v->viewport()->mapFrom(v, QPoint(pt.x, pt.y)));
    return i.isValid() ? i.row() : -1;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT) const
{
    if (!E() || !E()->Valid(nItem) || !E()->m_view || !lpRect) return FALSE;
    QListView *v = E()->m_view;
    QRect r = v->visualRect(E()->m_model->index(nItem));
    if (!r.isValid()) return FALSE;
    QPoint tl = v->viewport()->mapTo(v, r.topLeft());
    lpRect->left = tl.x();
    lpRect->top = tl.y();
    lpRect->right = tl.x() + r.width();
    lpRect->bottom = tl.y() + r.height();
    return TRUE;
}

CImageList *CListCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    if (!E() || (nImageListType != LVSIL_NORMAL && nImageListType != LVSIL_SMALL)) return nullptr;
    return E()->SetImageList(pImageList, nImageListType);
}

CImageList *CListCtrl::GetImageList(int nImageListType) const
{
    if (!E()) return nullptr;
    if (nImageListType == LVSIL_NORMAL) return E()->m_normal;
    if (nImageListType == LVSIL_SMALL) return E()->m_small;
    return nullptr;
}


// ======================================================================================
// Test seams
namespace {

// A point of the list's viewport on row nItem, or below the last row for -1.
bool listPoint(CListCtrl &list, int nItem, QPoint &pt)
{
    QListView *v = list.GetListView();
    if (!v) return false;
    if (nItem < 0) {
        // Empty space: the bottom-right corner of the viewport, when no row is there.
        QPoint p(v->viewport()->width() - 2, v->viewport()->height() - 2);
        if (v->indexAt(p).isValid()) return false;
        pt = p;
        return true;
    }
    if (nItem >= list.GetItemCount()) return false;
    list.EnsureVisible(nItem, FALSE);
    QRect r = v->visualRect(v->model()->index(nItem, 0));
    if (!r.isValid()) return false;
    pt = r.center();
    return true;
}

} // namespace

BOOL AfxTestClickListItem(CListCtrl &list, int nItem, Qt::KeyboardModifiers mods)
{
    QPoint p;
    if (!listPoint(list, nItem, p)) return FALSE;
    AfxTestClickViewport(list.GetListView()->viewport(), p, Qt::LeftButton, mods, false);
    return TRUE;
}

BOOL AfxTestDoubleClickListItem(CListCtrl &list, int nItem)
{
    QPoint p;
    if (!listPoint(list, nItem, p)) return FALSE;
    AfxTestClickViewport(list.GetListView()->viewport(), p, Qt::LeftButton, Qt::NoModifier, true);
    return TRUE;
}

unsigned long long AfxTestListWork(const CListCtrl &list)
{
    const AfxListEngine *e = list.E();
    return e ? e->m_work : 0;
}

unsigned long long AfxTestListSizeHints(const CListCtrl &list)
{
    const AfxListEngine *e = list.E();
    return e ? e->m_sizeHints : 0;
}

unsigned long long AfxTestListShapedTexts(const CListCtrl &list)
{
    const AfxListEngine *e = list.E();
    return e && e->m_widths ? e->m_widths->ShapedCount() : 0;
}

BOOL AfxTestRightClickListItem(CListCtrl &list, int nItem)
{
    QPoint p;
    if (!listPoint(list, nItem, p)) return FALSE;
    AfxTestClickViewport(list.GetListView()->viewport(), p, Qt::RightButton, Qt::NoModifier, false);
    return TRUE;
}
