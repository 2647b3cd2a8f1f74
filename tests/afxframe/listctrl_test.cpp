// The list control: notification rules for user and code changes, sorting through a
// comparison callback, prefix find, view modes, and a hundred thousand rows.
#include "ctrl_helpers.h"

#include <QFontMetrics>
#include <QListView>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class ListTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 380, 280), &parent, 4931));
        parent.GetWidget()->show();
        for (int i = 0; i < 5; ++i) {
            CString name;
            name.Format("Item%d", i);
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, name, 0, 0, 0, 100 + i);
        }
        QApplication::processEvents();
        parent.log.clear();
    }
    QWidget *viewport() { return list.GetListView()->viewport(); }
    QPoint rowCenter(int row)
    {
        QListView *v = list.GetListView();
        return v->visualRect(v->model()->index(row, 0)).center();
    }
    RecordingParent parent;
    CListCtrl list;
};

// Rows appended one by one reach the view as one insertion: before any other operation of
// the list, or once the event loop runs; a row inserted among the others goes at once.
TEST_F(ListTest, AppendedRowsReachTheViewTogetherBeforeTheyAreUsed)
{
    QAbstractItemModel *model = list.GetListView()->model();
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted.push_back({first, last}); });
    for (int i = 5; i < 105; ++i)
        ASSERT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, "Row", 0, 0, 0, i), i);
    EXPECT_EQ(list.GetItemCount(), 105);
    // A later operation finds every row in the view.
    EXPECT_EQ(list.GetListView()->model()->rowCount(), 105);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{5, 104}}));
    list.SetItemState(104, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 104);
    EXPECT_EQ(list.GetListView()->selectionModel()->currentIndex().row(), 104);

    // Appended rows left alone reach the view when the event loop runs.
    inserted.clear();
    list.InsertItem(LVIF_TEXT, 105, "Late", 0, 0, 0, 0);
    list.InsertItem(LVIF_TEXT, 106, "Later", 0, 0, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 107);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{105, 106}}));

    // A row inserted in the middle after appended ones: the appended rows first, then it.
    inserted.clear();
    list.InsertItem(LVIF_TEXT, 107, "Appended", 0, 0, 0, 0);
    ASSERT_EQ(list.InsertItem(LVIF_TEXT, 1, "Middle", 0, 0, 0, 0), 1);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{107, 107}, {1, 1}}));
    EXPECT_EQ(model->rowCount(), 109);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "Middle");
    EXPECT_EQ(model->data(model->index(108, 0)).toString(), "Appended");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 105) << "the focused row moved down with the insertion";
}

TEST_F(ListTest, ItemChangedReportsOldAndNewStateForCodeAndUserChanges)
{
    struct Step {
        const char *what;
        std::function<void(ListTest &)> act;
        std::vector<std::tuple<int, UINT, UINT>> expected;   // row, old, new
    };
    const UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;
    std::vector<Step> steps = {
        {"code selects row 1", [](ListTest &t) { t.list.SetItemState(1, S, S); }, {{1, 0, S}}},
        {"code focuses row 2", [](ListTest &t) { t.list.SetItemState(2, F, F); }, {{2, 0, F}}},
        {"code moves the focus to row 3: row 2 loses it first",
         [](ListTest &t) { t.list.SetItemState(3, F, F); }, {{2, F, 0}, {3, 0, F}}},
        {"code sets a state a row already has: nothing", [](ListTest &t) { t.list.SetItemState(1, S, S); }, {}},
        {"user clicks row 4: the old selection goes, row 4 gets focus and selection",
         [](ListTest &t) { Click(t.viewport(), t.rowCenter(4)); }, {{3, F, 0}, {4, 0, F}, {1, S, 0}, {4, F, F | S}}},
        {"user ctrl-clicks row 0: added to the selection",
         [](ListTest &t) { Click(t.viewport(), t.rowCenter(0), Qt::LeftButton, Qt::ControlModifier); },
         {{4, F | S, S}, {0, 0, F}, {0, F, F | S}}},
        {"code clears the selection of every row",
         [](ListTest &t) { t.list.SetItemState(-1, 0, S); }, {{0, F | S, F}, {4, S, 0}}},
    };
    for (const Step &s : steps) {
        parent.log.clear();
        s.act(*this);
        std::vector<std::tuple<int, UINT, UINT>> got;
        for (auto &r : parent.Of(LVN_ITEMCHANGED)) {
            got.emplace_back(r.item, r.oldState, r.newState);
            EXPECT_EQ(r.lParam, 100 + r.item) << s.what;
            EXPECT_EQ(r.id, 4931u);
        }
        // The order within one user action follows Qt's signals; compare as sets of changes
        // but keep the order of changes to the same row.
        auto sorted = [](std::vector<std::tuple<int, UINT, UINT>> v) {
            std::stable_sort(v.begin(), v.end(), [](auto &a, auto &b) { return std::get<0>(a) < std::get<0>(b); });
            return v;
        };
        EXPECT_EQ(sorted(got), sorted(s.expected)) << s.what;
    }
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
}

TEST_F(ListTest, SelectionQueriesFollowStates)
{
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
    // The user's next click starts from the states code set: shift-click extends from row 3.
    Click(viewport(), rowCenter(4), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), UINT(LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED), UINT(LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    // Deleting a selected row keeps the count and the indexes right.
    ASSERT_TRUE(list.DeleteItem(3));
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetItemData(3), DWORD_PTR(104));
    EXPECT_FALSE(list.DeleteItem(7));
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
}

TEST_F(ListTest, UserNotificationsDoubleClickEnterKeysFocusAndRightClick)
{
    QWidget other(parent.GetWidget());
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(parent.Of(NM_KILLFOCUS).size(), 1u);
    list.GetListView()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(parent.Of(NM_SETFOCUS).size(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1) << "getting the focus focuses no row by itself";
    parent.log.clear();
    DoubleClick(viewport(), rowCenter(2));
    ASSERT_EQ(parent.Of(NM_DBLCLK).size(), 1u);
    Key(list.GetListView(), Qt::Key_Return);
    EXPECT_EQ(parent.Of(NM_RETURN).size(), 1u);
    Key(list.GetListView(), Qt::Key_Delete);
    auto keys = parent.Of(LVN_KEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].vkey, WORD(VK_RETURN));
    EXPECT_EQ(keys[1].vkey, WORD(VK_DELETE));
    Click(viewport(), rowCenter(0), Qt::RightButton);
    EXPECT_EQ(parent.Of(NM_RCLICK).size(), 1u);
}

// A navigation key without Shift or Ctrl selects the row the focus lands on, also where the
// focus already stood unselected (the list's owner focuses row 0 when the list takes the
// focus: in a list of one row neither Home, End nor an arrow moved it, so no row could be
// chosen without the mouse); with Ctrl the focus moves and the selection stays.
TEST(ListNavigationKeys, SelectTheRowTheFocusLandsOn)
{
    struct Case {
        DWORD style;
        int rows;
        int focused;    // the row focused by code before the key
        int key;
        Qt::KeyboardModifiers modifiers;
        int selected;   // the one row selected afterwards, -1: none
    };
    const Case cases[] = {
        {LVS_LIST, 1, 0, Qt::Key_Home, Qt::NoModifier, 0},
        {LVS_LIST, 1, 0, Qt::Key_End, Qt::NoModifier, 0},
        {LVS_LIST, 1, 0, Qt::Key_Down, Qt::NoModifier, 0},
        {LVS_LIST, 1, 0, Qt::Key_Up, Qt::NoModifier, 0},
        {LVS_LIST, 3, 0, Qt::Key_Home, Qt::NoModifier, 0},
        {LVS_LIST, 3, 2, Qt::Key_End, Qt::NoModifier, 2},
        {LVS_LIST, 3, 0, Qt::Key_End, Qt::NoModifier, 2},
        {LVS_LIST, 3, 0, Qt::Key_End, Qt::ControlModifier, -1},
        {LVS_LIST | LVS_SINGLESEL, 1, 0, Qt::Key_Home, Qt::NoModifier, 0},
        {LVS_SMALLICON | LVS_SINGLESEL, 2, 1, Qt::Key_Down, Qt::NoModifier, 1},
        {LVS_ICON, 2, 1, Qt::Key_Right, Qt::NoModifier, 1},
    };
    for (const Case &c : cases) {
        RecordingParent parent;
        CListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 380, 280), &parent, 4932));
        parent.GetWidget()->show();
        for (int i = 0; i < c.rows; ++i)
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, CString("Row") + char('A' + i), 0, 0, 0, 100 + i);
        QApplication::processEvents();
        list.GetListView()->setFocus();
        list.SetItemState(c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        ASSERT_EQ(list.GetSelectedCount(), 0u);
        parent.log.clear();
        Key(list.GetListView(), c.key, c.modifiers);
        const std::string what = std::to_string(c.key) + " rows " + std::to_string(c.rows) + " style " + std::to_string(c.style);
        EXPECT_EQ(list.GetSelectedCount(), c.selected < 0 ? 0u : 1u) << what;
        if (c.selected >= 0) {
            EXPECT_EQ(list.GetItemState(c.selected, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED)) << what;
            // The owner hears of it as of any selection by the user.
            bool told = false;
            for (auto &r : parent.Of(LVN_ITEMCHANGED))
                told = told || (r.item == c.selected && (r.newState & LVIS_SELECTED) && !(r.oldState & LVIS_SELECTED));
            EXPECT_TRUE(told) << what;
        }
    }
}

TEST_F(ListTest, ARightClickSelectsTheRowClickedUnlessItIsSelectedAlready)
{
    // The context menu then acts on the row the user clicked, never on another one.
    struct Case {
        const char *what;
        std::vector<int> selectedBefore;
        int row;                              // -1: empty space
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"an unselected row becomes the only selected row", {0, 1}, 3, Qt::NoModifier, {3}},
        {"a selected row keeps the whole selection", {0, 1, 3}, 1, Qt::NoModifier, {0, 1, 3}},
        {"Ctrl keeps the selection as it is; the row only gets the focus", {0}, 2, Qt::ControlModifier, {0}},
        {"empty space clears the selection", {0, 2}, -1, Qt::NoModifier, {}},
    };
    for (const Case &c : cases) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : c.selectedBefore) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        parent.log.clear();
        const QPoint at = c.row >= 0 ? rowCenter(c.row) : QPoint(viewport()->width() - 5, viewport()->height() - 5);
        Click(viewport(), at, Qt::RightButton, c.modifiers);
        std::vector<int> after;
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemState(r, LVIS_SELECTED)) after.push_back(r);
        EXPECT_EQ(after, c.selectedAfter) << c.what;
        if (c.row >= 0) {
            EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), c.row) << c.what;
        }
        ASSERT_FALSE(parent.log.empty()) << c.what;
        EXPECT_EQ(parent.log.back().code, int(NM_RCLICK)) << c.what << ": the owner hears of the click last";
    }
}

// A list that records where its right clicks land (the views open their menus there).
class RightClickList : public CListCtrl {
public:
    void OnControlRButtonDown(UINT, CPoint point) override { points.push_back(point); }
    std::vector<CPoint> points;
};

TEST(ListContextKeys, MenuKeyAndShiftF10RightClickTheFocusedRow)
{
    RecordingParent parent;
    RightClickList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 380, 280), &parent, 4931));
    parent.GetWidget()->show();
    for (int i = 0; i < 4; ++i) {
        CString name;
        name.Format("Row%d", i);
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, name, 0, 0, 0, i);
    }
    QApplication::processEvents();
    struct Case {
        const char *what;
        int focused;                 // -1: no row has the focus
        std::vector<int> selected;
        int key;
        Qt::KeyboardModifiers mods;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"Menu key on a selected focused row keeps the selection", 2, {1, 2}, Qt::Key_Menu, Qt::NoModifier, {1, 2}},
        {"Shift+F10 on an unselected focused row selects it alone", 3, {0}, Qt::Key_F10, Qt::ShiftModifier, {3}},
        {"no focused row: empty space, the selection goes", -1, {1}, Qt::Key_Menu, Qt::NoModifier, {}},
    };
    for (const Case &c : cases) {
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int r : c.selected) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        if (c.focused >= 0) list.SetItemState(c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        list.points.clear();
        parent.log.clear();
        Key(list.GetListView(), c.key, c.mods);
        ASSERT_EQ(list.points.size(), 1u) << c.what;
        EXPECT_EQ(parent.Of(NM_RCLICK).size(), 1u) << c.what;
        EXPECT_EQ(list.HitTest(list.points[0]), c.focused) << c.what;
        std::vector<int> after;
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemState(r, LVIS_SELECTED)) after.push_back(r);
        EXPECT_EQ(after, c.selectedAfter) << c.what;
    }
    list.points.clear();
    Key(list.GetListView(), Qt::Key_F10);
    EXPECT_TRUE(list.points.empty()) << "F10 alone is no context-menu key";
}

int CALLBACK_ByNameDescending(LPARAM a, LPARAM b, LPARAM sort)
{
    auto *sa = reinterpret_cast<const char *>(a);
    auto *sb = reinterpret_cast<const char *>(b);
    int c = std::strcmp(sa, sb);
    return sort == 1 ? -c : c;
}

TEST_F(ListTest, SortUsesTheCallbackOnItemDataAndStatesMoveWithTheRows)
{
    list.DeleteAllItems();
    static const char *names[] = {"delta", "alpha", "echo", "charlie", "bravo"};
    for (int i = 0; i < 5; ++i) list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, names[i], 0, 0, 0, LPARAM(names[i]));
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);   // "echo"
    parent.log.clear();
    ASSERT_TRUE(list.SortItems(CALLBACK_ByNameDescending, 1));
    const char *expected[] = {"echo", "delta", "charlie", "bravo", "alpha"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetItemText(i, 0), expected[i]);
        EXPECT_EQ(reinterpret_cast<const char *>(list.GetItemData(int(i))), expected[i]);
    }
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    EXPECT_TRUE(parent.Of(LVN_ITEMCHANGED).empty()) << "sorting changes no state";
    ASSERT_TRUE(list.SortItems(CALLBACK_ByNameDescending, 0));
    EXPECT_EQ(list.GetItemText(0, 0), "alpha");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    // The user's next action sees the moved selection.
    Click(viewport(), rowCenter(1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED), UINT(LVIS_SELECTED));
}

TEST_F(ListTest, FindItemMatchesPrefixesCaseInsensitivelyAfterTheStart)
{
    list.DeleteAllItems();
    const char *names[] = {"abc", "ABD", "xyz", "abE", "ab"};
    for (int i = 0; i < 5; ++i) list.InsertItem(i, names[i]);
    struct Case {
        UINT flags;
        const char *text;
        int start;
        int expected;
    } cases[] = {
        {LVFI_STRING | LVFI_PARTIAL, "AB", -1, 0},
        {LVFI_STRING | LVFI_PARTIAL, "ab", 0, 1},
        {LVFI_STRING | LVFI_PARTIAL, "ab", 1, 3},
        {LVFI_STRING | LVFI_PARTIAL, "ab", 4, -1},   // no wrap without LVFI_WRAP
        {LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, "ab", 4, 0},
        {LVFI_STRING | LVFI_PARTIAL, "x", -1, 2},
        {LVFI_STRING, "ab", -1, 4},                  // whole text only
        {LVFI_STRING, "Abe", -1, 3},
        {LVFI_STRING | LVFI_PARTIAL, "abcd", -1, -1},
        {LVFI_STRING | LVFI_PARTIAL, "", 1, 2},      // empty text: every row matches
    };
    for (const Case &c : cases) {
        LVFINDINFO fi;
        fi.flags = c.flags;
        fi.psz = c.text;
        EXPECT_EQ(list.FindItem(&fi, c.start), c.expected) << c.text << " from " << c.start;
    }
    LVFINDINFO byParam;
    byParam.flags = LVFI_PARAM;
    byParam.lParam = 0;
    EXPECT_EQ(list.FindItem(&byParam), 0);
    EXPECT_TRUE(list.EnsureVisible(4, FALSE));
    EXPECT_FALSE(list.EnsureVisible(5, FALSE));
}

TEST_F(ListTest, ViewModesFollowTheStyleAndImageListsGiveTheIcons)
{
    QListView *v = list.GetListView();
    struct Case {
        DWORD mode;
        QListView::ViewMode viewMode;
        QListView::Flow flow;
        int iconSize;
    } cases[] = {
        {LVS_ICON, QListView::IconMode, QListView::LeftToRight, 32},
        {LVS_SMALLICON, QListView::ListMode, QListView::LeftToRight, 16},
        {LVS_LIST, QListView::ListMode, QListView::TopToBottom, 16},
    };
    for (const Case &c : cases) {
        list.ModifyStyle(LVS_TYPEMASK, c.mode);
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, c.mode);
        EXPECT_EQ(v->viewMode(), c.viewMode) << c.mode;
        EXPECT_EQ(v->flow(), c.flow) << c.mode;
        EXPECT_EQ(v->iconSize().width(), c.iconSize) << c.mode;
        EXPECT_TRUE(v->uniformItemSizes());
    }
    CImageList large, small;
    large.Create(32, 32, ILC_MASK, 0, 4);
    small.Create(16, 16, ILC_MASK, 0, 4);
    QPixmap red(32, 32), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    EXPECT_EQ(large.Add(QIcon(red)), 0);
    EXPECT_EQ(small.Add(QIcon(blue)), 0);
    EXPECT_EQ(large.Add(QIcon()), -1);
    EXPECT_EQ(list.SetImageList(&large, LVSIL_NORMAL), nullptr);
    EXPECT_EQ(list.SetImageList(&small, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), &large);
    auto iconColor = [&]() {
        QIcon icon = v->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(iconColor(), QColor(Qt::red));
    list.ModifyStyle(LVS_TYPEMASK, LVS_SMALLICON);
    EXPECT_EQ(iconColor(), QColor(Qt::blue));
}

TEST_F(ListTest, TheViewsSelectionFollowsCodeChangesForAssistiveTools)
{
    // Screen readers read the view's selection model: rows selected or cleared by code show there.
    QItemSelectionModel *model = list.GetListView()->selectionModel();
    auto selectedRows = [&]() {
        QApplication::processEvents();
        std::vector<int> rows;
        for (const QModelIndex &i : model->selectedIndexes()) rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3}));
    for (int i = 0; i < list.GetItemCount(); ++i)   // invert, as the Edit menu does
        list.SetItemState(i, (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) ? 0u : UINT(LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2, 4}));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(selectedRows(), std::vector<int>{});
}

TEST_F(ListTest, ListModeColumnsHoldTheWidestTextWhereverItStands)
{
    // The view measures one row (the last) for all rows; a wider name before it must not be cut
    // short, also after a rename and a delete. Kerning makes per-letter sums unreliable, so the
    // rows are held against the width the view's own item painting asks for.
    QListView *v = list.GetListView();
    CImageList small;
    small.Create(16, 16, ILC_MASK, 0, 4);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    small.Add(QIcon(blue));
    list.SetImageList(&small, LVSIL_SMALL);
    list.DeleteAllItems();
    const char *names[] = {"OSDOV01", "WWWWWWWWWWWWWWWW", "MMMM", "OSKEP01", "OSLUR01"};
    for (int i = 0; i < 5; ++i)
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE, i, names[i], 0, 0, 0, 0);
    QStyledItemDelegate plain;
    auto fits = [&](int row) {
        QApplication::processEvents();
        const QModelIndex index = v->model()->index(row, 0);
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.font = v->font();
        opt.fontMetrics = v->fontMetrics();
        opt.decorationSize = v->iconSize();
        return v->visualRect(index).width() >= plain.sizeHint(opt, index).width();
    };
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(fits(row)) << names[row];
    list.DeleteItem(1);   // without the W row, the kerned name is the widest
    EXPECT_TRUE(fits(0));
    list.SetItemText(3, 0, "WWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_TRUE(fits(3));
    EXPECT_TRUE(fits(0));
    list.DeleteItem(3);
    EXPECT_TRUE(fits(0));
    // Narrower again once the widest row is gone.
    EXPECT_LT(v->visualRect(v->model()->index(0, 0)).width(),
              v->fontMetrics().horizontalAdvance("WWWWWWWWWWWWWWWWWWWWWWWW"));
}

// A list filled again with the same texts (a refresh) finds its widest text without
// shaping any text again; a new text among them is shaped once, and the column still
// holds the widest.
TEST_F(ListTest, AListFilledAgainWithTheSameTextsShapesNoneOfThemAgain)
{
    QListView *v = list.GetListView();
    auto fill = [&](const std::vector<std::string> &names) {
        list.DeleteAllItems();
        for (size_t i = 0; i < names.size(); ++i)
            list.InsertItem(LVIF_TEXT, int(i), names[i].c_str(), 0, 0, 0, 0);
        QApplication::processEvents();
    };
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("OBJ" + std::to_string(1000000 + i));   // one width: many near ties
    fill(names);
    const unsigned long long shaped = AfxTestListShapedTexts(list);
    EXPECT_GT(shaped, 0u);
    const int width = v->visualRect(v->model()->index(0, 0)).width();
    for (int round = 0; round < 3; ++round) {
        fill(names);
        EXPECT_EQ(AfxTestListShapedTexts(list), shaped) << "round " << round;
        EXPECT_EQ(v->visualRect(v->model()->index(0, 0)).width(), width);
    }
    names.push_back("WWWWWWWWWWWWWWWW");
    fill(names);
    EXPECT_EQ(AfxTestListShapedTexts(list), shaped + 1) << "only the new widest text";
    EXPECT_GE(v->visualRect(v->model()->index(0, 0)).width(), v->fontMetrics().horizontalAdvance("WWWWWWWWWWWWWWWW"));
}

// In the list and small-icon modes each column is as wide as the widest text (plus icon and
// margins), so a long name is shown whole rather than cut off with an ellipsis; the width
// follows inserts, changed texts, removals and the font, and every row keeps one size.
TEST_F(ListTest, ListModesFitTheWidestTextAndFollowItsChanges)
{
    QListView *v = list.GetListView();
    CImageList small;
    small.Create(16, 16, ILC_MASK, 0, 4);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    ASSERT_EQ(small.Add(QIcon(blue)), 0);
    list.SetImageList(&small, LVSIL_SMALL);
    const CString longName = "OSDOVERYLONGOBJECTSERVERNAME.WITH.A.LONGER.TAIL";
    // What the view's own delegate needs to show one row's text whole, with its icon.
    auto naturalWidth = [&](int row) {
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.widget = v;
        opt.decorationSize = v->iconSize();
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QStyledItemDelegate plain;
        return plain.sizeHint(opt, v->model()->index(row, 0)).width();
    };
    auto textWidth = [&](int row) {
        return QFontMetrics(v->font()).horizontalAdvance(list.GetItemText(row, 0).ToQString());
    };
    auto width = [&](int row) {
        QApplication::processEvents();
        return v->visualRect(v->model()->index(row, 0)).width();
    };
    auto expectFits = [&](const char *what, DWORD mode) {
        for (int row = 0; row < list.GetItemCount(); ++row) {
            int w = width(row);
            EXPECT_GE(w, textWidth(row) + 16) << what << ", mode " << mode << ", row " << row;
            EXPECT_GE(w, naturalWidth(row)) << what << ", mode " << mode << ", row " << row;
            EXPECT_EQ(v->sizeHintForIndex(v->model()->index(row, 0)).width(),
                      v->sizeHintForIndex(v->model()->index(0, 0)).width())
                << what << ": one size for every row, mode " << mode << ", row " << row;
        }
    };
    for (DWORD mode : {DWORD(LVS_LIST), DWORD(LVS_SMALLICON)}) {
        list.ModifyStyle(LVS_TYPEMASK, mode);
        int shortWidth = width(0);
        // Inserted in the middle: neither the first nor the last row Qt samples.
        ASSERT_EQ(list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 2, longName, 0, 0, 0, 0), 2);
        expectFits("inserted", mode);
        int longWidth = width(2);
        EXPECT_GT(longWidth, shortWidth + textWidth(2) - textWidth(0) - 2) << mode;
        // The long row goes: the columns narrow again.
        ASSERT_TRUE(list.DeleteItem(2));
        EXPECT_EQ(width(0), shortWidth) << mode;
        // A text made long, then short again, by change rather than insert.
        ASSERT_TRUE(list.SetItemText(3, 0, longName));
        expectFits("text changed", mode);
        EXPECT_EQ(width(0), longWidth) << mode;
        LVITEM item = {};
        item.mask = LVIF_TEXT;
        item.iItem = 3;
        char shortText[] = "Item3";
        item.pszText = shortText;
        ASSERT_TRUE(list.SetItem(&item));
        EXPECT_EQ(width(0), shortWidth) << mode;
        // A larger font widens the texts.
        ASSERT_TRUE(list.SetItemText(1, 0, longName));
        QFont f = v->font();
        QFont old = f;
        f.setPointSizeF(f.pointSizeF() * 2);
        v->setFont(f);
        expectFits("larger font", mode);
        EXPECT_GT(width(1), longWidth) << mode;
        v->setFont(old);
        ASSERT_TRUE(list.SetItemText(1, 0, "Item1"));
        EXPECT_EQ(width(0), shortWidth) << mode;
    }
    list.SetImageList(nullptr, LVSIL_SMALL);
}

// In the large-icon mode every label has the width of its cell: a short name is not cut off
// because another row Qt measured is narrower, and a long one stays within its cell.
TEST_F(ListTest, LargeIconLabelsTakeTheWidthOfTheirCell)
{
    QListView *v = list.GetListView();
    list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    list.DeleteAllItems();
    // The last row (the one Qt measures) is the narrowest.
    for (const char *name : {"OSDOV01", "OSKEP01", "OSLUR01"}) list.InsertItem(list.GetItemCount(), name);
    list.InsertItem(1, "A.MUCH.LONGER.NAME.THAN.A.CELL");
    QApplication::processEvents();
    const int cell = v->gridSize().width();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        QModelIndex i = v->model()->index(row, 0);
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.widget = v;
        opt.decorationSize = v->iconSize();
        opt.decorationPosition = QStyleOptionViewItem::Top;
        opt.displayAlignment = Qt::AlignCenter;
        QStyledItemDelegate plain;
        int natural = plain.sizeHint(opt, i).width();
        int w = v->visualRect(i).width();
        EXPECT_LE(w, cell) << row;
        if (natural <= cell - 8) {
            EXPECT_GE(w, natural) << "row " << row << " fits its cell but is cut off";
        }
    }
    EXPECT_GT(v->visualRect(v->model()->index(3, 0)).width(), cell / 2);
}

int g_compareCalls = 0;

int CompareInts(LPARAM a, LPARAM b, LPARAM)
{
    ++g_compareCalls;
    return a < b ? -1 : a > b ? 1 : 0;
}

// A hundred thousand rows filled, sorted, laid out, all selected and then one clicked: each
// step is held against the work it may take (rows moved or scanned, callback calls, row sizes
// asked), not against the clock, so that a busy machine cannot fail it. A quadratic step
// (rows moved on every insert, a scan per row) does billions of steps here.
TEST(ListControlScale, HundredThousandRowsFillSortAndSelectInLinearWork)
{
    RecordingParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 400, 300), &parent, 1));
    parent.GetWidget()->show();
    QApplication::processEvents();
    const long long n = 100000;
    const unsigned long long w0 = AfxTestListWork(list);
    list.SetItemCount(int(n));
    for (int i = 0; i < n; ++i) {
        // A scrambled order: 37 is prime to n.
        int v = int((long long)i * 37 % n);
        CString name;
        name.Format("N%06d", v);
        ASSERT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, name, 0, 0, 0, v), i);
    }
    const unsigned long long fill = AfxTestListWork(list) - w0;
    EXPECT_LE(fill, static_cast<unsigned long long>(2 * n)) << "rows moved while filling";

    g_compareCalls = 0;
    ASSERT_TRUE(list.SortItems(CompareInts, 0));
    // A merge sort: at most n log2 n comparisons (17 * n for 100,000 rows).
    EXPECT_LE(g_compareCalls, 17 * n) << g_compareCalls;
    EXPECT_GT(g_compareCalls, n);

    const unsigned long long sizeHints = AfxTestListSizeHints(list);
    const unsigned long long beforeLayout = AfxTestListWork(list);
    QApplication::processEvents();
    // Uniform rows: the view asks one row's size, not every row's; the widest text is found
    // in a pass or two over the rows.
    EXPECT_LE(AfxTestListSizeHints(list) - sizeHints, 64u);
    EXPECT_LE(AfxTestListWork(list) - beforeLayout, static_cast<unsigned long long>(3 * n));

    ASSERT_EQ(list.GetItemCount(), n);
    for (int i = 0; i < n; i += 9973) EXPECT_EQ(list.GetItemData(i), DWORD_PTR(i));
    EXPECT_EQ(list.GetItemText(int(n - 1), 0), "N099999");
    // Selecting every row by code, then the user's first click, stay linear too.
    const unsigned long long beforeSelect = AfxTestListWork(list);
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), UINT(n));
    QListView *v = list.GetListView();
    Click(v->viewport(), v->visualRect(v->model()->index(0, 0)).center());
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_LE(AfxTestListWork(list) - beforeSelect, static_cast<unsigned long long>(4 * n));
}

// Rows sorted by a key the callback compares (the row's item data is its key times 2^20
// plus its place before the sort, so that equal keys tell their rows apart).
int g_keyCompares = 0;

int CompareKeys(LPARAM a, LPARAM b, LPARAM)
{
    ++g_keyCompares;
    const LPARAM ka = a >> 20, kb = b >> 20;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// The order a list's rows come in when a map of 17 buckets hands out entries stored in key
// order: bucket by bucket, the last stored first within a bucket.
std::vector<int> BucketWalkOf(int n)
{
    std::vector<std::vector<int>> buckets(17);
    for (int k = 0; k < n; ++k) buckets[size_t((unsigned(k) * 2654435761u >> 7) % 17)].push_back(k);
    std::vector<int> walk;
    for (auto &b : buckets) walk.insert(walk.end(), b.rbegin(), b.rend());
    return walk;
}

// The sort gives exactly what a stable sort by the callback gives, for any input, and asks
// the callback about as often as the order the rows already have calls for: once per row
// for rows in order or in reverse, about log2 r times per row for r runs, and never more
// than a merge sort.
TEST(ListControlSort, StableByTheCallbackAndAsksLessForRowsInRuns)
{
    RecordingParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 400, 300), &parent, 1));
    auto range = [](int n, auto key) {
        std::vector<int> v(size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i) v[size_t(i)] = key(i);
        return v;
    };
    auto log2Of = [](double x) { return std::log2(std::max(x, 1.0)); };
    struct Case {
        const char *what;
        std::vector<int> keys;
        double maxComparesPerRow;   // 0: at most a merge sort's n log2 n
    };
    const int n = 20000;
    std::vector<Case> cases = {
        {"no rows", {}, 0},
        {"one row", {7}, 0},
        {"two rows in order", {1, 2}, 0},
        {"two rows in reverse", {2, 1}, 0},
        {"two equal rows", {3, 3}, 0},
        {"random keys", range(n, [](int i) { return int((unsigned(i) * 2654435761u) % 1000003u); }), 0},
        {"random keys with many equal", range(n, [](int i) { return int((unsigned(i) * 2654435761u >> 9) % 50); }), 0},
        {"sorted", range(n, [](int i) { return i; }), 1},
        {"reversed", range(n, [n](int i) { return n - i; }), 1},
        {"all equal", range(n, [](int) { return 5; }), 1},
        {"falling with equal neighbours", range(n, [n](int i) { return (n - i) / 2; }), 0},
        {"the 17 falling runs of a map's walk", BucketWalkOf(n), 1 + log2Of(17) + 0.5},
        {"37 rising runs", range(n, [n](int i) { return int((long long)i * 37 % n); }), 1 + log2Of(37) + 0.5},
        {"sorted but for a row at the end", range(n, [n](int i) { return i == n - 1 ? -1 : i; }), 1.01},
        {"runs of 3 up and down", range(n, [](int i) { return (i / 3) % 2 ? i : -i; }), 0},
    };
    for (const Case &c : cases) {
        list.DeleteAllItems();
        std::vector<LPARAM> data;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            data.push_back(LPARAM(c.keys[i]) * (LPARAM(1) << 20) + LPARAM(i));
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, int(i), "R", 0, 0, 0, data.back());
        }
        std::vector<LPARAM> expected = data;
        std::stable_sort(expected.begin(), expected.end(), [](LPARAM a, LPARAM b) { return CompareKeys(a, b, 0) < 0; });
        g_keyCompares = 0;
        ASSERT_TRUE(list.SortItems(CompareKeys, 0)) << c.what;
        const int compares = g_keyCompares;
        std::vector<LPARAM> got;
        for (int i = 0; i < list.GetItemCount(); ++i) got.push_back(LPARAM(list.GetItemData(i)));
        EXPECT_EQ(got, expected) << c.what;
        const double rows = double(c.keys.size());
        EXPECT_LE(compares, int(rows * log2Of(rows) + rows)) << c.what;
        if (c.maxComparesPerRow > 0) {
            EXPECT_LE(compares, int(c.maxComparesPerRow * rows)) << c.what;
        }
    }
}

// The rows are put in their sorted places in the list itself, following the cycles of the
// permutation: whatever its cycles (none, pairs, one through every row, many of any length),
// each row arrives whole at its place: its text, image, item data and selection together,
// and the focus with the focused row. Texts longer than a short string's inline room are
// among them, so that a row's text is moved, not copied into the wrong row.
int CompareData(LPARAM a, LPARAM b, LPARAM)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST(ListControlSort, EveryRowArrivesWholeWhateverTheCyclesOfTheOrder)
{
    RecordingParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 400, 300), &parent, 1));
    struct Case {
        const char *what;
        std::vector<int> places;   // places[i]: where row i belongs after the sort
    };
    auto of = [](int n, auto place) {
        std::vector<int> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[size_t(i)] = place(i);
        return v;
    };
    const int n = 1000;
    std::vector<Case> cases = {
        {"in order", of(n, [](int i) { return i; })},
        {"reversed", of(n, [n](int i) { return n - 1 - i; })},
        {"neighbours swapped", of(n, [](int i) { return i ^ 1; })},
        {"one cycle through every row", of(n, [n](int i) { return (i + 1) % n; })},
        {"one pair far apart, the rest in place", of(n, [n](int i) { return i == 3 ? n - 2 : i == n - 2 ? 3 : i; })},
        {"many cycles of many lengths", of(n, [n](int i) { return int((long long)i * 7 % n); })},
        {"random", of(n, [n](int i) { return int((unsigned(i) * 2654435761u) % 1009u) * 1000 / 1009; })},
    };
    for (Case &c : cases) {
        // The places made a permutation by their ranks (the hashed places have ties).
        std::vector<int> rank(c.places.size());
        for (size_t i = 0; i < rank.size(); ++i) rank[i] = int(i);
        std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return c.places[size_t(a)] < c.places[size_t(b)]; });
        for (size_t p = 0; p < rank.size(); ++p) c.places[size_t(rank[p])] = int(p);

        list.DeleteAllItems();
        auto textOf = [](int i) {
            return i % 2 ? CString("R") + CString(std::to_string(i).c_str())
                         : CString("a row whose text is longer than a short string ") + CString(std::to_string(i).c_str());
        };
        for (int i = 0; i < n; ++i)
            list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, textOf(i), 0, 0, i % 5, LPARAM(c.places[size_t(i)]));
        for (int i = 0; i < n; i += 3) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        const int focused = 4;
        list.SetItemState(focused, LVIS_FOCUSED, LVIS_FOCUSED);
        ASSERT_TRUE(list.SortItems(CompareData, 0)) << c.what;
        ASSERT_EQ(list.GetItemCount(), n) << c.what;
        int wrong = 0;
        for (int i = 0; i < n; ++i) {
            const int p = c.places[size_t(i)];
            if (list.GetItemData(p) != DWORD_PTR(p) || list.GetItemText(p, 0) != textOf(i) ||
                list.GetItemImage(p) != i % 5 ||
                list.GetItemState(p, LVIS_SELECTED) != (i % 3 == 0 ? UINT(LVIS_SELECTED) : 0u))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(list.GetSelectedCount(), UINT((n + 2) / 3)) << c.what;
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), c.places[size_t(focused)]) << c.what;
    }
}

// A callback that is no order at all (an installation's faulty comparison) still leaves
// every row in the list exactly once. The item data are no addresses (-1, -2, ...).
int g_coin = 0;

int CompareByCoin(LPARAM, LPARAM, LPARAM)
{
    g_coin = int((unsigned(g_coin) * 1103515245u + 12345u) & 0x7fffffffu);
    return (g_coin >> 16) % 3 - 1;
}

TEST(ListControlSort, ACallbackThatIsNoOrderLosesNoRow)
{
    RecordingParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 400, 300), &parent, 1));
    for (int n : {2, 3, 25, 1000, 5000}) {
        list.DeleteAllItems();
        for (int i = 0; i < n; ++i) list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, "R", 0, 0, 0, -1 - i);
        ASSERT_TRUE(list.SortItems(CompareByCoin, 0));
        std::vector<LPARAM> got;
        for (int i = 0; i < list.GetItemCount(); ++i) got.push_back(LPARAM(list.GetItemData(i)));
        std::sort(got.begin(), got.end());
        std::vector<LPARAM> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) all[size_t(i)] = -n + i;
        EXPECT_EQ(got, all) << n;
    }
}

} // namespace

namespace {

// Controls made for a dialog template, and taken over by a member of the dialog's class.
TEST(TemplateControls, SubclassedControlsWorkOnTheTemplatesWidgets)
{
    RecordingParent parent;
    CWnd *listHandle = AfxCreateListControl(WS_CHILD | WS_VISIBLE | LVS_LIST, 4931, parent.GetWidget());
    CWnd *treeHandle = AfxCreateTreeControl(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 4930, parent.GetWidget());
    ASSERT_NE(listHandle, nullptr);
    ASSERT_NE(treeHandle, nullptr);
    EXPECT_EQ(parent.GetDlgItem(4931), listHandle);
    {
        CListCtrl list;
        CTreeCtrl tree;
        ASSERT_TRUE(list.SubclassDlgItem(4931, &parent));
        ASSERT_TRUE(tree.SubclassDlgItem(4930, &parent));
        EXPECT_EQ(list.InsertItem(0, "one"), 0);
        EXPECT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetListView()->viewMode(), QListView::ListMode);
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        auto changed = parent.Of(LVN_ITEMCHANGED);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].id, 4931u);
        HTREEITEM h = tree.InsertItem("root");
        ASSERT_NE(h, nullptr);
        tree.SelectItem(h);
        EXPECT_EQ(parent.Of(TVN_SELCHANGED).size(), 1u);
        list.UnsubclassWindow();
        tree.UnsubclassWindow();
    }
    // The template's own handles still hold the rows the members made.
    EXPECT_EQ(static_cast<CListCtrl *>(listHandle)->GetItemText(0, 0), "one");
    EXPECT_EQ(static_cast<CTreeCtrl *>(treeHandle)->GetCount(), 1u);
}

} // namespace

namespace {

TEST(ControlSeams, ClicksActThroughRealEventsAndScrollRowsIntoView)
{
    RecordingParent parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 200, 120), &parent, 7));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 200), &parent, 8));
    parent.GetWidget()->show();
    for (int i = 0; i < 500; ++i) {
        CString name;
        name.Format("Row%03d", i);
        list.InsertItem(i, name);
    }
    HTREEITEM root = tree.InsertItem("Root");
    QApplication::processEvents();
    ASSERT_TRUE(AfxTestClickListItem(list, 3));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    ASSERT_TRUE(AfxTestClickListItem(list, 480, Qt::ControlModifier));   // far out of sight
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 480);
    CRect r;
    EXPECT_TRUE(list.GetItemRect(480, &r, 0));
    EXPECT_EQ(list.HitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)), 480);
    parent.log.clear();
    ASSERT_TRUE(AfxTestDoubleClickListItem(list, 480));
    EXPECT_EQ(parent.Of(NM_DBLCLK).size(), 1u);
    EXPECT_FALSE(AfxTestClickListItem(list, 500));
    ASSERT_TRUE(AfxTestRightClickTreeItem(tree, root));
    ASSERT_TRUE(AfxTestRightClickTreeItem(tree, nullptr));
    EXPECT_EQ(parent.Of(NM_RCLICK).size(), 2u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    ASSERT_TRUE(AfxTestClickTreeItem(tree, root));
    EXPECT_EQ(tree.GetSelectedItem(), root);
    ASSERT_TRUE(AfxTestDoubleClickTreeItem(tree, root));
    EXPECT_EQ(parent.Of(NM_DBLCLK).size(), 2u);
}

} // namespace
