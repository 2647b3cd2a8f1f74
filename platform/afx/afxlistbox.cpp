// List boxes.
#include "afxctlimpl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>

using namespace afxctl;

namespace {
// Dialog base width of a font: the average width of the 52 letters, rounded as Windows does.
int baseUnitX(const QFont &f)
{
    // Twice the average is cx/26; adding 1 and halving rounds: letters 338 px wide give 13, then
    // 7.
    QFontMetrics fm(f);
    int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (cx / 26 + 1) / 2;
}

// ---------------------------------------------------------------------------------------
// List box
class ListBoxWidget;

// Draws entries that contain tabs in columns, at the list's tab stops or a space apart.
class TabDelegate : public QStyledItemDelegate {
public:
    TabDelegate(ListBoxWidget *lb);
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override;
    ListBoxWidget *m_lb;
};

class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(DWORD style, QWidget *parent) : QListWidget(parent), m_style(style)
    {
        // NOSEL wins over EXTENDEDSEL, which wins over MULTIPLESEL; with none of them the list
        // selects one entry.
        if (style & LBS_NOSEL)
            setSelectionMode(QAbstractItemView::NoSelection);
        else if (style & LBS_EXTENDEDSEL)
            setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & LBS_MULTIPLESEL)
            setSelectionMode(QAbstractItemView::MultiSelection);
        else
            setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setItemDelegate(new TabDelegate(this));
        // Changes made by code (m_inCode above 0) are silent; during a user event they are only
        // noted and userEvent reports them once afterwards; otherwise each change notifies at
        // once.
        QObject::connect(this, &QListWidget::itemSelectionChanged, [this]() {
            if (m_inCode)
                return;
            if (m_inUser)
                m_userChanged = true;  // told once when the user's event is done
            else
                notify(this, LBN_SELCHANGE);
        });
        QObject::connect(this, &QListWidget::itemDoubleClicked, [this](QListWidgetItem *) {
            if (!m_inCode)
                notify(this, LBN_DBLCLK);
        });
    }
    bool single() const
    {
        // NoSelection counts as single, so the one-selection calls apply to such a list and the
        // multiple-selection calls fail.
        return selectionMode() == QAbstractItemView::SingleSelection || selectionMode() == QAbstractItemView::NoSelection;
    }
    struct CodeGuard {
        // A counter rather than a flag, so nested guarded calls stay silent until the outermost
        // guard ends.
        explicit CodeGuard(ListBoxWidget *w) : w(w) { ++w->m_inCode; }
        ~CodeGuard() { --w->m_inCode; }
        ListBoxWidget *w;
    };
    // Four dialog units per base unit: with base 7, 32 units give 32*7/4 = 56 pixels.
    int tabPixels(int dlu) const { return dlu * baseUnitX(font()) / 4; }
    int nextStop(int x) const
    {
        // x is relative to the text start; answers the first stop beyond it.
        std::vector<int> stops;
        for (int d : m_tabStops)
            stops.push_back(tabPixels(d));
        // With no stops they fall every 32 units; a single stop is the spacing; several stops are
        // used in turn and then continue every 32 units from the last one.
        int every = tabPixels(32);
        if (stops.size() == 1) {
            every = stops[0];
            stops.clear();
        }
        for (int s : stops)
            if (s > x)
                return s;
        // A spacing of zero or less, for instance a single stop of 0, falls back to one space's
        // width.
        if (every <= 0)
            return x + QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
        // Worked case, stops 20 and 40 units at base 7: 35 and 70 px, spacing 56; x = 80 passes
        // both, so k = (80-70)/56+1 = 1 and the stop is 126.
        int base = stops.empty() ? 0 : stops.back();
        int k = (x - base) / every + 1;
        return base + k * every;
    }

    DWORD m_style;
    int m_inCode = 0;
    int m_inUser = 0;
    bool m_userChanged = false;
    std::vector<int> m_tabStops;  // dialog units
    int m_horzExtent = 0;

protected:
    // A user's mouse or key event: LBN_SELCHANGE once when it changed the selection, and, as
    // in Windows, also for a click on an entry and (multiple selection) an arrow key that
    // changed nothing.
    // Returns true when it notified.
    template <typename F> bool userEvent(F handle, bool always)
    {
        // Only the outermost user event reports; nested events, such as a press handled inside
        // another, just add to m_userChanged.
        ++m_inUser;
        bool outer = m_inUser == 1;
        if (outer)
            m_userChanged = false;
        QPointer<QWidget> self(this);
        handle();
        // The handler may delete the list; then nothing is touched, m_inUser included.
        if (!self)
            return false;
        --m_inUser;
        // A code change still running (a guard held) keeps even the user's event silent.
        if (outer && !m_inCode && (m_userChanged || always)) {
            notify(this, LBN_SELCHANGE);
            return true;
        }
        return false;
    }
    // A click tells once: when the press changed the selection, else when the button goes up
    // (Qt may change an extended selection only then).
    void mousePressEvent(QMouseEvent *e) override
    {
        bool onEntry = e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) &&
                       selectionMode() != QAbstractItemView::NoSelection;
        // When the press notified nothing, the release must notify instead, with always set.
        m_clickPending = onEntry && !userEvent([&] { QListWidget::mousePressEvent(e); }, false);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A drag that changes the selection reports it, and the release then has nothing more to
        // report.
        if (userEvent([&] { QListWidget::mouseMoveEvent(e); }, false))
            m_clickPending = false;
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        bool pending = m_clickPending;
        m_clickPending = false;
        userEvent([&] { QListWidget::mouseReleaseEvent(e); }, pending);
    }
    bool m_clickPending = false;
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        userEvent([&] { QListWidget::mouseDoubleClickEvent(e); }, false);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        static const int arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
        // Navigation keys count only in multiple or extended lists with entries; always is set for
        // them, so they notify even when nothing changed.
        bool arrow = !single() && count() > 0 && std::find(std::begin(arrows), std::end(arrows), e->key()) != std::end(arrows);
        userEvent([&] {
            QListWidget::keyPressEvent(e);
            // In a list of extended selection a navigation key without Shift or Ctrl selects
            // the entry the caret lands on, also where the caret already stood (the one entry
            // of a list, or the last at End), where the view moves and so selects nothing.
            if (arrow && selectionMode() == QAbstractItemView::ExtendedSelection &&
                !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && currentItem() &&
                !currentItem()->isSelected())
                setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
        }, arrow);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QListWidget::focusInEvent(e);
        // Focus moving to a popup and back, such as a menu, produces neither notification.
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, LBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QListWidget::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            notify(this, LBN_KILLFOCUS);
    }
};

TabDelegate::TabDelegate(ListBoxWidget *lb) : QStyledItemDelegate(lb), m_lb(lb) {}

void TabDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &idx) const
{
    QString text = idx.data(Qt::DisplayRole).toString();
    // Text without tabs is painted the usual way; with tabs the background and selection are drawn
    // with the text removed, then each piece on its own.
    if (!text.contains(QLatin1Char('\t'))) {
        QStyledItemDelegate::paint(p, option, idx);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, idx);
    opt.text.clear();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    QFontMetrics fm(opt.font);
    bool useStops = m_lb->m_style & LBS_USETABSTOPS;
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        // x runs from the start of the text rectangle, so each piece is drawn from its stop up to
        // the right edge.
        p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
        x += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size())
            x = useStops ? m_lb->nextStop(x) : x + fm.horizontalAdvance(QLatin1Char(' '));
    }
    p->restore();
}
}  // namespace

QWidget *afxctl::newListBoxWidget(DWORD style, QWidget *parent) { return new ListBoxWidget(style, parent); }

// ---------------------------------------------------------------------------------------
// CListBox
namespace {
ListBoxWidget *lbOf(const CListBox *p) { return widgetOf<ListBoxWidget>(p); }
QListWidgetItem *makeItem(const QString &text)
{
    auto *it = new QListWidgetItem(text);
    // Item data starts at 0, so GetItemData for an entry that was never given data is 0.
    it->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    return it;
}
int sortedPlace(const QListWidget *w, const QString &text)
{
    // After the entries that compare equal, so equal names keep their order of adding.
    int lo = 0, hi = w->count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareNoCase(w->item(mid)->text(), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return createOwned(this, AfxControlKind::ListBox, "", dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    auto *w = lbOf(this);
    return w ? w->count() : LB_ERR;
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    QString text = q(lpszItem);
    // Only AddString keeps a sorted list's order; InsertString puts the entry where asked.
    int pos = (w->m_style & LBS_SORT) ? sortedPlace(w, text) : w->count();
    w->insertItem(pos, makeItem(text));
    return pos;
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    // -1 and an index equal to the count both append.
    if (!w || nIndex < -1 || nIndex > w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    int pos = nIndex == -1 ? w->count() : nIndex;
    w->insertItem(pos, makeItem(q(lpszItem)));
    return pos;
}

int CListBox::DeleteString(UINT nIndex)
{
    auto *w = lbOf(this);
    if (!w || int(nIndex) < 0 || int(nIndex) >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    delete w->takeItem(int(nIndex));
    // Returns how many entries remain.
    return w->count();
}

void CListBox::ResetContent()
{
    if (auto *w = lbOf(this)) {
        ListBoxWidget::CodeGuard g(w);
        w->clear();
    }
}

int CListBox::GetText(int nIndex, CString &rString) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count()) {
        rString.Empty();
        return LB_ERR;
    }
    rString = c(w->item(nIndex)->text());
    // Returns the length of the text.
    return rString.GetLength();
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    CString s;
    int n = GetText(nIndex, s);
    // A null buffer gives LB_ERR even for an index in range.
    if (n == LB_ERR || !lpszBuffer)
        return LB_ERR;
    std::memcpy(lpszBuffer, s.GetString(), size_t(n) + 1);
    return n;
}

int CListBox::GetTextLen(int nIndex) const
{
    CString s;
    // The length comes from fetching the whole text.
    return GetText(nIndex, s);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return DWORD_PTR(LB_ERR);
    return DWORD_PTR(w->item(nIndex)->data(Qt::UserRole).toULongLong());
}

void *CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    w->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return LB_OKAY;
}

int CListBox::GetCurSel() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    // A one-selection list answers its selected row or LB_ERR; a multiple one answers the caret
    // row, 0 without a caret, LB_ERR when empty.
    if (w->single()) {
        const auto sel = w->selectionModel()->selectedIndexes();
        return sel.isEmpty() ? LB_ERR : sel.first().row();
    }
    // Multiple selection: the entry with the focus rectangle (0 with none).
    if (w->count() == 0)
        return LB_ERR;
    return w->currentRow() >= 0 ? w->currentRow() : 0;
}

int CListBox::SetCurSel(int nSelect)
{
    auto *w = lbOf(this);
    // Fails on multiple-selection lists; the guard keeps the change from notifying.
    if (!w || !w->single())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    // An index out of range, -1 included, clears selection and caret and still returns LB_ERR.
    if (nSelect < 0 || nSelect >= w->count()) {
        w->clearSelection();
        w->setCurrentRow(-1, QItemSelectionModel::Clear);
        return LB_ERR;
    }
    w->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    w->scrollToItem(w->item(nSelect));
    return nSelect;
}

int CListBox::GetSel(int nIndex) const
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    return w->item(nIndex)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    auto *w = lbOf(this);
    // Only for multiple-selection lists; index -1 selects or clears all.
    if (!w || w->single() || nIndex < -1 || nIndex >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    if (nIndex == -1) {
        if (bSelect)
            w->selectAll();
        else
            w->clearSelection();
        return LB_OKAY;
    }
    w->item(nIndex)->setSelected(bSelect != FALSE);
    return LB_OKAY;
}

int CListBox::GetSelCount() const
{
    auto *w = lbOf(this);
    if (!w || w->single())
        return LB_ERR;
    return int(w->selectionModel()->selectedIndexes().size());
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    auto *w = lbOf(this);
    if (!w || w->single())
        return LB_ERR;
    std::vector<int> rows;
    for (const QModelIndex &i : w->selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    // Rows come sorted ascending and are capped at nMaxItems, a negative count taken as 0; a null
    // array gets nothing written but the count is still returned.
    int n = std::min(int(rows.size()), std::max(0, nMaxItems));
    for (int i = 0; i < n && rgIndex; ++i)
        rgIndex[i] = rows[size_t(i)];
    return n;
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    auto *w = lbOf(this);
    // Both ends are included; the range must lie within the list.
    if (!w || w->single() || nFirstItem < 0 || nLastItem < nFirstItem || nLastItem >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    for (int i = nFirstItem; i <= nLastItem; ++i)
        w->item(i)->setSelected(bSelect != FALSE);
    return LB_OKAY;
}

int CListBox::GetCaretIndex() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    // No caret falls back to 0, or LB_ERR for an empty list.
    return w->currentRow() >= 0 ? w->currentRow() : (w->count() > 0 ? 0 : LB_ERR);
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    auto *w = lbOf(this);
    if (!w || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    ListBoxWidget::CodeGuard g(w);
    // In a one-selection list moving the caret also selects that entry; in a multiple one only the
    // caret moves.
    w->setCurrentRow(nIndex, w->single() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    if (bScroll)
        w->scrollToItem(w->item(nIndex));
    return LB_OKAY;
}

int CListBox::GetTopIndex() const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    // The entry under the viewport's point (1, 1); an empty list or space below the last entry
    // gives 0.
    QModelIndex i = w->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    auto *w = lbOf(this);
    // max(1, count) lets index 0 pass on an empty list, which then returns LB_OKAY without
    // scrolling.
    if (!w || nIndex < 0 || nIndex >= std::max(1, w->count()))
        return LB_ERR;
    if (w->count() > 0)
        w->scrollToItem(w->item(nIndex), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    QString prefix = q(lpszItem);
    // An entry matches when it starts with the text, case ignored; where the search starts and
    // ends is findWrapped's.
    return findWrapped(w->count(), nStartAfter, [&](int i) { return startsWithNoCase(w->item(i)->text(), prefix); });
}

int CListBox::FindStringExact(int nStartAfter, LPCTSTR lpszFind) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    QString s = q(lpszFind);
    return findWrapped(w->count(), nStartAfter, [&](int i) { return compareNoCase(w->item(i)->text(), s) == 0; });
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    auto *w = lbOf(this);
    // Only one-selection lists; the match is selected through SetCurSel, so it notifies nothing.
    if (!w || !w->single())
        return LB_ERR;
    int i = FindString(nStartAfter, lpszItem);
    if (i == LB_ERR)
        return LB_ERR;
    return SetCurSel(i);
}

BOOL CListBox::SetTabStops()
{
    auto *w = lbOf(this);
    if (!w || !(w->m_style & LBS_USETABSTOPS))
        return FALSE;
    // With no stops nextStop uses one every 32 dialog units.
    w->m_tabStops.clear();
    w->viewport()->update();
    return TRUE;
}

BOOL CListBox::SetTabStops(const int &cxEachStop)
{
    // A single stop is read by nextStop as the spacing between stops.
    int v = cxEachStop;
    return SetTabStops(1, &v);
}

BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    auto *w = lbOf(this);
    // A negative count, or a positive count with a null array, is refused.
    if (!w || !(w->m_style & LBS_USETABSTOPS) || nTabStops < 0 || (nTabStops > 0 && !rgTabStops))
        return FALSE;
    w->m_tabStops.assign(rgTabStops, rgTabStops + nTabStops);
    w->viewport()->update();
    return TRUE;
}

std::vector<int> CListBox::GetTabStopPixels() const
{
    std::vector<int> px;
    auto *w = lbOf(this);
    if (!w)
        return px;
    // An empty list reports the default spacing of 32 units, so callers always get at least one
    // value.
    if (w->m_tabStops.empty())
        px.push_back(w->tabPixels(32));
    for (int d : w->m_tabStops)
        px.push_back(w->tabPixels(d));
    return px;
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    if (auto *w = lbOf(this))
        w->m_horzExtent = cxExtent;
}

int CListBox::GetHorizontalExtent() const
{
    auto *w = lbOf(this);
    return w ? w->m_horzExtent : 0;
}

// The index is ignored: items are sized alike, and an empty list answers the font's line height.
int CListBox::GetItemHeight(int) const
{
    auto *w = lbOf(this);
    if (!w)
        return LB_ERR;
    if (w->count() > 0)
        return w->visualItemRect(w->item(0)).height();
    return QFontMetrics(w->font()).height();
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    auto *w = lbOf(this);
    if (!w || !lpRect || nIndex < 0 || nIndex >= w->count())
        return LB_ERR;
    QRect r = w->visualItemRect(w->item(nIndex));
    // visualItemRect is in viewport coordinates; the viewport's offset moves it into the list's
    // own.
    r.translate(w->viewport()->pos());
    *lpRect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return LB_OKAY;
}
