// The tree control: items, navigation, deletion with subtrees, and the notification rules
// (selection changes by code and by the user, expansion attempts, clicks and keys).
#include "ctrl_helpers.h"

#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The fixture creates tree 4930 inside a RecordingParent, which logs the notifications sent to it.
// Group holds First, A and B; First is inserted with TVI_FIRST, so it lands before A. Leaf follows
// Group at the root. Their lParams are 5, 11, 12 and 25, and Group's is 0. Events are processed
// and the log is cleared, so each test sees only its own notifications.
class TreeTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 380, 280), &parent, 4930));
        parent.GetWidget()->show();
        group = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Group", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
        a = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "A", 0, 0, 0, 0, 11, group, TVI_LAST);
        b = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "B", 0, 0, 0, 0, 12, group, TVI_LAST);
        first = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "First", 0, 0, 0, 0, 5, group, TVI_FIRST);
        leaf = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Leaf", 0, 0, 0, 0, 25, TVI_ROOT, TVI_LAST);
        QApplication::processEvents();
        parent.log.clear();
    }
    // Mouse events go to the viewport, not to the tree widget itself.
    QWidget *viewport() { return tree.GetTreeWidget()->viewport(); }
    // GetItemRect with TRUE gives the text rectangle in the tree widget's coordinates, and mapFrom
    // turns its centre into viewport coordinates, which Click and DoubleClick expect. A failed
    // EXPECT still returns a point, so the test carries on.
    QPoint center(HTREEITEM h)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, &r, TRUE));
        return viewport()->mapFrom(tree.GetTreeWidget(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    RecordingParent parent;
    CTreeCtrl tree;
    HTREEITEM group = nullptr, a = nullptr, b = nullptr, first = nullptr, leaf = nullptr;
};

TEST_F(TreeTest, LongTextsWidenTheColumnAndANarrowTreeScrollsSideways)
{
    QTreeWidget *w = tree.GetTreeWidget();
    // The widget is narrowed so that a long text cannot fit and has to scroll.
    w->resize(120, 200);
    const char *longText = "A rather long name of a kind of stored object";
    HTREEITEM item = tree.InsertItem(TVIF_TEXT, longText, 0, 0, 0, 0, 0, group, TVI_LAST);
    // The group is expanded so that the new long item is on screen.
    tree.Expand(group, TVE_EXPAND);
    QApplication::processEvents();
    EXPECT_GE(w->columnWidth(0), w->fontMetrics().horizontalAdvance(longText));
    // A horizontal scroll bar maximum above zero means the tree now scrolls sideways.
    EXPECT_GT(w->horizontalScrollBar()->maximum(), 0);
    // Shorter again once the long item goes.
    tree.DeleteItem(item);
    QApplication::processEvents();
    EXPECT_LT(w->columnWidth(0), w->fontMetrics().horizontalAdvance(longText));
}

TEST_F(TreeTest, InsertFirstAndLastAndNavigate)
{
    EXPECT_EQ(tree.GetRootItem(), group);
    // Sibling order at the root is Group, then Leaf, then nothing.
    EXPECT_EQ(tree.GetNextSiblingItem(group), leaf);
    EXPECT_EQ(tree.GetNextSiblingItem(leaf), nullptr);
    EXPECT_EQ(tree.GetChildItem(group), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), a);
    // GetNextItem with TVGN_NEXT answers the same item as GetNextSiblingItem.
    EXPECT_EQ(tree.GetNextItem(a, TVGN_NEXT), b);
    EXPECT_EQ(tree.GetPrevSiblingItem(a), first);
    EXPECT_EQ(tree.GetParentItem(b), group);
    EXPECT_EQ(tree.GetParentItem(group), nullptr);
    EXPECT_EQ(tree.GetChildItem(leaf), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(group));
    EXPECT_FALSE(tree.ItemHasChildren(leaf));
    EXPECT_EQ(tree.GetItemText(a), "A");
    EXPECT_EQ(tree.GetItemData(b), DWORD_PTR(12));
    // Item data is pointer-wide.
    int object = 0;
    ASSERT_TRUE(tree.SetItemData(leaf, reinterpret_cast<DWORD_PTR>(&object)));
    EXPECT_EQ(reinterpret_cast<int *>(tree.GetItemData(leaf)), &object);
    // The count covers every item at every level: Group, its three children, and Leaf.
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // The address of a local int is not an item handle, so the insert fails.
    EXPECT_EQ(tree.InsertItem("orphan", reinterpret_cast<HTREEITEM>(&object)), nullptr) << "unknown parent";
}

TEST_F(TreeTest, DeleteTakesTheSubtreeAndMovesTheSelectionFirst)
{
    ASSERT_TRUE(tree.SelectItem(a));
    parent.log.clear();
    // Deleting Group removes its three children as well, which leaves only Leaf.
    ASSERT_TRUE(tree.DeleteItem(group));
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(tree.GetRootItem(), leaf);
    // A deleted item's handle reads back empty text, and setting data on it or deleting it again
    // fails.
    EXPECT_EQ(tree.GetItemText(a), "") << "a deleted item's handle is no longer valid";
    EXPECT_FALSE(tree.SetItemData(b, 1));
    EXPECT_FALSE(tree.DeleteItem(a));
    // The selection lay in the subtree: it moved to the next item, and the owner heard of it.
    auto sel = parent.Of(TVN_SELCHANGED);
    ASSERT_EQ(sel.size(), 1u);
    // The single TVN_SELCHANGED carries A's lParam (11) as the old item and Leaf as the new one,
    // because Leaf is the next item after the removed subtree.
    EXPECT_EQ(sel[0].oldParam, 11);
    EXPECT_EQ(sel[0].hNew, leaf);
    EXPECT_EQ(tree.GetSelectedItem(), leaf);
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(TreeTest, SelChangedForCodeAndUserSelections)
{
    // The group is expanded so that B is visible for the click and Down can step out of the group.
    tree.Expand(group, TVE_EXPAND);
    parent.log.clear();
    struct Step {
        const char *what;
        std::function<void(TreeTest &)> act;
        int events;
        UINT action;
        LPARAM oldParam, newParam;
    } steps[] = {
        {"code selects A", [](TreeTest &t) { t.tree.SelectItem(t.a); }, 1, TVC_UNKNOWN, 0, 11},
        {"code selects A again: no change", [](TreeTest &t) { t.tree.SelectItem(t.a); }, 0, 0, 0, 0},
        {"user clicks B", [](TreeTest &t) { Click(t.viewport(), t.center(t.b)); }, 1, TVC_BYMOUSE, 11, 12},
        {"user presses Down", [](TreeTest &t) { Key(t.tree.GetTreeWidget(), Qt::Key_Down); }, 1, TVC_BYKEYBOARD, 12, 25},
        {"code selects nothing", [](TreeTest &t) { t.tree.SelectItem(nullptr); }, 1, TVC_UNKNOWN, 25, 0},
    };
    // Each step is checked for the action code (TVC_UNKNOWN for code, TVC_BYMOUSE or
    // TVC_BYKEYBOARD for the user), the old and new lParams, and the control ID 4930. Down from B
    // reaches Leaf (25) because B is the group's last child.
    for (auto &s : steps) {
        parent.log.clear();
        s.act(*this);
        auto ev = parent.Of(TVN_SELCHANGED);
        ASSERT_EQ(int(ev.size()), s.events) << s.what;
        if (s.events) {
            EXPECT_EQ(ev[0].action, s.action) << s.what;
            EXPECT_EQ(ev[0].oldParam, s.oldParam) << s.what;
            EXPECT_EQ(ev[0].lParam, s.newParam) << s.what;
            EXPECT_EQ(ev[0].id, 4930u);
        }
    }
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

// Before any item is chosen, Home goes to the first item and End to the last one shown
// (inside an expanded last item, its last child), as they do from any item.
TEST_F(TreeTest, HomeAndEndBeforeAnyItemIsChosen)
{
    // The case table names the expected item through a pointer to a fixture member; nullptr there
    // stands for this new child of Leaf (lParam 26).
    HTREEITEM leafChild = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Below", 0, 0, 0, 0, 26, leaf, TVI_LAST);
    struct Case {
        const char *what;
        Qt::Key key;
        bool expandLeaf;
        HTREEITEM TreeTest::*expected;
    } cases[] = {
        {"End, the last item closed", Qt::Key_End, false, &TreeTest::leaf},
        {"End, the last item open", Qt::Key_End, true, nullptr},
        {"Home", Qt::Key_Home, true, &TreeTest::group},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree.Expand(leaf, c.expandLeaf ? TVE_EXPAND : TVE_COLLAPSE);
        // Both the control's selection and Qt's current item are cleared, so no item holds the
        // caret before the key.
        tree.SelectItem(nullptr);
        tree.GetTreeWidget()->setCurrentItem(nullptr);
        QApplication::processEvents();
        ASSERT_EQ(tree.GetSelectedItem(), nullptr);
        Key(tree.GetTreeWidget(), c.key);
        EXPECT_EQ(tree.GetSelectedItem(), c.expected ? this->*c.expected : leafChild);
    }
}

TEST_F(TreeTest, ItemExpandingOnRealExpandAttemptsOnly)
{
    // Each act must answer true; the leaf step negates Expand, which fails because Leaf has no
    // children.
    struct Step {
        const char *what;
        std::function<BOOL(TreeTest &)> act;
        std::vector<std::pair<int, UINT>> events;   // code, action
        bool expandedAfter;
    } steps[] = {
        {"code expands the group", [](TreeTest &t) { return t.tree.Expand(t.group, TVE_EXPAND); },
         {{TVN_ITEMEXPANDING, TVE_EXPAND}, {TVN_ITEMEXPANDED, TVE_EXPAND}}, true},
        {"expanding again changes nothing", [](TreeTest &t) { return t.tree.Expand(t.group, TVE_EXPAND); }, {}, true},
        {"an item without children cannot expand", [](TreeTest &t) { return !t.tree.Expand(t.leaf, TVE_EXPAND); }, {}, true},
        {"toggle collapses", [](TreeTest &t) { return t.tree.Expand(t.group, TVE_TOGGLE); },
         {{TVN_ITEMEXPANDING, TVE_COLLAPSE}, {TVN_ITEMEXPANDED, TVE_COLLAPSE}}, false},
        {"the user expands with the Right key",
         [](TreeTest &t) {
             // Group is selected first so that Right acts on it, and the log is cleared again so
             // only the key's own notifications are compared.
             t.tree.SelectItem(t.group);
             t.parent.log.clear();
             Key(t.tree.GetTreeWidget(), Qt::Key_Right);
             return TRUE;
         },
         {{TVN_KEYDOWN, 0}, {TVN_ITEMEXPANDING, TVE_EXPAND}, {TVN_ITEMEXPANDED, TVE_EXPAND}}, true},
        {"a double-click on the group toggles it after NM_DBLCLK",
         [](TreeTest &t) {
             // The previous step left Group expanded, so this double-click collapses it.
             DoubleClick(t.viewport(), t.center(t.group));
             return TRUE;
         },
         {{NM_DBLCLK, 0}, {TVN_ITEMEXPANDING, TVE_COLLAPSE}, {TVN_ITEMEXPANDED, TVE_COLLAPSE}}, false},
    };
    for (auto &s : steps) {
        parent.log.clear();
        EXPECT_TRUE(s.act(*this)) << s.what;
        std::vector<std::pair<int, UINT>> got;
        // Only the four codes of interest are kept, and the action of NM_DBLCLK and TVN_KEYDOWN is
        // zeroed, so only expansion actions are compared.
        for (auto &r : parent.log)
            if (r.code == TVN_ITEMEXPANDING || r.code == TVN_ITEMEXPANDED || r.code == NM_DBLCLK || r.code == TVN_KEYDOWN) {
                got.emplace_back(r.code, r.code == NM_DBLCLK || r.code == TVN_KEYDOWN ? 0 : r.action);
                if (r.code == TVN_ITEMEXPANDING) {
                    EXPECT_EQ(r.hNew, group) << s.what;
                }
            }
        EXPECT_EQ(got, s.events) << s.what;
        // The expanded state is checked after each step, since the next step depends on it.
        EXPECT_EQ(bool(tree.GetItemState(group, TVIS_EXPANDED)), s.expandedAfter) << s.what;
    }
}

TEST_F(TreeTest, RefusedExpansionStaysCollapsed)
{
    // A non-zero answer to TVN_ITEMEXPANDING refuses the expansion, both when code asks for it and
    // when the Right key does.
    parent.reply = [](const RecordedNotify &r) -> LRESULT { return r.code == TVN_ITEMEXPANDING ? 1 : 0; };
    EXPECT_FALSE(tree.Expand(group, TVE_EXPAND));
    EXPECT_EQ(tree.GetItemState(group, TVIS_EXPANDED), 0u);
    tree.SelectItem(group);
    Key(tree.GetTreeWidget(), Qt::Key_Right);
    EXPECT_EQ(tree.GetItemState(group, TVIS_EXPANDED), 0u);
    EXPECT_TRUE(parent.Of(TVN_ITEMEXPANDED).empty());
}

TEST_F(TreeTest, DoubleClickHandledDoesNotToggleReturnRightClickAndFocus)
{
    // Answering 1 to NM_DBLCLK marks the double-click as handled; the clicks still select Group.
    parent.reply = [](const RecordedNotify &r) -> LRESULT { return r.code == NM_DBLCLK ? 1 : 0; };
    DoubleClick(viewport(), center(group));
    EXPECT_EQ(parent.Of(NM_DBLCLK).size(), 1u);
    EXPECT_EQ(tree.GetItemState(group, TVIS_EXPANDED), 0u) << "a handled double-click does not toggle";
    EXPECT_EQ(tree.GetSelectedItem(), group);
    Key(tree.GetTreeWidget(), Qt::Key_Return);
    EXPECT_EQ(parent.Of(NM_RETURN).size(), 1u);
    // A right click on Leaf reports NM_RCLICK but leaves Group selected.
    Click(viewport(), center(leaf), Qt::RightButton);
    EXPECT_EQ(parent.Of(NM_RCLICK).size(), 1u);
    EXPECT_EQ(tree.GetSelectedItem(), group) << "a right click keeps the selection";
    // Hit test in client coordinates.
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(leaf, &r, TRUE));
    // HitTest takes the tree's client coordinates, so the rectangle from GetItemRect is used as it
    // is, without mapping to the viewport.
    EXPECT_EQ(tree.HitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)), leaf);
    // The point (5, 270) lies in the empty space below the items of this 280-pixel-high tree.
    EXPECT_EQ(tree.HitTest(CPoint(5, 270)), nullptr);
    // A second focusable child gives the focus somewhere to go, so the tree reports NM_KILLFOCUS
    // and then NM_SETFOCUS.
    QWidget other(parent.GetWidget());
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    tree.GetTreeWidget()->setFocus();
    // The log is cleared after the tree gets the focus, so only the change of focus is counted.
    parent.log.clear();
    other.setFocus();
    EXPECT_EQ(parent.Of(NM_KILLFOCUS).size(), 1u);
    tree.GetTreeWidget()->setFocus();
    EXPECT_EQ(parent.Of(NM_SETFOCUS).size(), 1u);
}

// A tree that records where its right clicks land (the views open their menus there).
class RightClickTree : public CTreeCtrl {
public:
    // The override only records the point and does nothing else with the click.
    void OnControlRButtonDown(UINT, CPoint point) override { points.push_back(point); }
    std::vector<CPoint> points;
};

TEST(TreeContextKeys, MenuKeyAndShiftF10RightClickTheFocusedItemOrEmptySpace)
{
    RecordingParent parent;
    RightClickTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 200), &parent, 4930));
    parent.GetWidget()->show();
    HTREEITEM one = tree.InsertItem(TVIF_TEXT, "One", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM two = tree.InsertItem(TVIF_TEXT, "Two", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    QApplication::processEvents();
    QWidget *w = tree.GetTreeWidget();
    struct Case {
        const char *what;
        HTREEITEM focused;   // NULL: no item selected
        int key;
        Qt::KeyboardModifiers mods;
        bool opens;
    } cases[] = {
        {"the Menu key on the focused item", two, Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10 on the focused item", one, Qt::Key_F10, Qt::ShiftModifier, true},
        {"no focused item: empty space", nullptr, Qt::Key_Menu, Qt::NoModifier, true},
        {"F10 alone opens nothing", one, Qt::Key_F10, Qt::NoModifier, false},
        {"Ctrl+F10 opens nothing", one, Qt::Key_F10, Qt::ControlModifier, false},
    };
    for (const Case &c : cases) {
        // With no focused item, Qt's current item is cleared so that the key acts on empty space.
        if (c.focused) tree.SelectItem(c.focused);
        else tree.GetTreeWidget()->setCurrentItem(nullptr);
        tree.points.clear();
        parent.log.clear();
        Key(w, c.key, c.mods);
        if (!c.opens) {
            EXPECT_TRUE(tree.points.empty()) << c.what;
            EXPECT_TRUE(parent.Of(NM_RCLICK).empty()) << c.what;
            continue;
        }
        ASSERT_EQ(tree.points.size(), 1u) << c.what;
        EXPECT_EQ(parent.Of(NM_RCLICK).size(), 1u) << c.what << ": the owner hears of it as of a right click";
        // The recorded point must hit the focused item, or nothing when there is no focused item,
        // so the menu opens where the item lies.
        EXPECT_EQ(tree.HitTest(tree.points[0]), c.focused) << c.what;
    }
}

TEST_F(TreeTest, ImagesFollowTheSelection)
{
    CImageList images;
    // Image 0 is filled green and image 1 yellow, so the centre pixel tells which image an item
    // shows.
    images.Create(16, 16, ILC_MASK, 0, 8);
    QPixmap p0(16, 16), p1(16, 16);
    p0.fill(Qt::green);
    p1.fill(Qt::yellow);
    images.Add(QIcon(p0));
    images.Add(QIcon(p1));
    tree.SetImageList(&images, TVSIL_NORMAL);
    // Leaf gets image 0 when unselected and image 1 when selected.
    ASSERT_TRUE(tree.SetItemImage(leaf, 0, 1));
    auto color = [&](HTREEITEM h) {
        // The colour is read from the Qt item's icon at its centre pixel (8, 8).
        return AfxTreeItemFromHandle(h)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(color(leaf), QColor(Qt::green));
    tree.SelectItem(leaf);
    // Selecting Leaf switches it to its selected image, and selecting another item switches it
    // back.
    EXPECT_EQ(color(leaf), QColor(Qt::yellow));
    tree.SelectItem(group);
    EXPECT_EQ(color(leaf), QColor(Qt::green));
    int img = -1, sel = -1;
    // GetItemImage answers both indices that SetItemImage stored.
    ASSERT_TRUE(tree.GetItemImage(leaf, img, sel));
    EXPECT_EQ(img, 0);
    EXPECT_EQ(sel, 1);
}

} // namespace
