// The list mover over real list boxes and buttons: enabling rules, moves with item data,
// copy mode, Up/Down, InsertAtSelection and MoveByText.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afxctl.h"
#include "ui/SAListMover.h"

namespace {

// The IDs run on from 100, so the buttons are 102 to 105 in the order add, remove, up, down.
enum { ID_AVAILABLE = 100, ID_CHOSEN, ID_ADD, ID_REMOVE, ID_UP, ID_DOWN };

// A window with the two lists and four buttons of a typical editor.
class MoverFixture : public ::testing::Test {
protected:
    // Parent of the two lists and four buttons; its widget is shown at the end of Make.
    CWnd m_host;
    CListBox m_available, m_chosen;
    CButton m_add, m_remove, m_up, m_down;

    // The styles are added to WS_CHILD, WS_VISIBLE and LBS_NOTIFY: LBS_EXTENDEDSEL gives a list
    // with multiple selection and LBS_SORT a sorted one. A failed ASSERT leaves only Make, not the
    // test that called it.
    void Make(DWORD dwAvailStyle, DWORD dwChosenStyle)
    {
        ASSERT_TRUE(m_host.Attach(new QWidget, TRUE));
        ASSERT_TRUE(m_available.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | dwAvailStyle,
                                       CRect(0, 0, 100, 200), &m_host, ID_AVAILABLE));
        ASSERT_TRUE(m_chosen.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | dwChosenStyle,
                                    CRect(120, 0, 220, 200), &m_host, ID_CHOSEN));
        int id = ID_ADD;
        // Each button takes the next ID, starting at ID_ADD, in the order of this list.
        for (CButton *b : {&m_add, &m_remove, &m_up, &m_down})
            ASSERT_TRUE(b->Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  CRect(100, 0, 120, 20), &m_host, id++));
        m_host.GetWidget()->show();
    }

    static void Fill(CListBox &list, std::vector<std::pair<const char *, DWORD_PTR>> entries)
    {
        // AddString returns the index where the entry landed, which in a sorted list may lie
        // before the end, so the data goes on that index.
        for (auto &[text, data] : entries)
            list.SetItemData(list.AddString(text), data);
    }

    // "text:data" per line, in list order.
    static std::vector<std::string> Lines(const CListBox &list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            lines.push_back(text.str() + ":" + std::to_string(list.GetItemData(i)));
        }
        return lines;
    }
    using Lines_t = std::vector<std::string>;
};

TEST_F(MoverFixture, SelectionCountOfSingleAndMultipleSelectionLists)
{
    Make(0, LBS_EXTENDEDSEL);
    Fill(m_available, {{"A", 1}, {"B", 2}});
    Fill(m_chosen, {{"C", 3}, {"D", 4}, {"E", 5}});
    // A NULL list counts as no selection.
    EXPECT_EQ(CSAListMover::GetSelectionCount(NULL), 0);
    EXPECT_EQ(CSAListMover::GetSelectionCount(&m_available), 0);
    m_available.SetCurSel(1);
    // In a list with single selection, the current entry counts as one.
    EXPECT_EQ(CSAListMover::GetSelectionCount(&m_available), 1);
    EXPECT_EQ(CSAListMover::GetSelectionCount(&m_chosen), 0);
    // In an extended list each SetSel adds an entry, giving 2.
    m_chosen.SetSel(0);
    m_chosen.SetSel(2);
    EXPECT_EQ(CSAListMover::GetSelectionCount(&m_chosen), 2);
}

TEST_F(MoverFixture, AddIsEnabledExactlyWhenTheAvailableListHasACurrentEntry)
{
    Make(0, 0);
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, FALSE);
    Fill(m_available, {{"A", 1}});
    // The available list has no current entry yet, so Add stays disabled.
    mover.UpdateAddButton();
    EXPECT_FALSE(m_add.IsWindowEnabled());
    m_available.SetCurSel(0);
    mover.UpdateAddButton();
    EXPECT_TRUE(m_add.IsWindowEnabled());
    mover.UpdateChosenButtons();
    // The chosen list is empty, so Remove stays disabled.
    EXPECT_FALSE(m_remove.IsWindowEnabled());
}

TEST_F(MoverFixture, UpAndDownFollowTheCurrentEntryOfTheChosenList)
{
    Make(0, 0);
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, &m_up, &m_down, FALSE);
    struct Case {
        int count, current;
        bool remove, up, down;
    } cases[] = {
        {0, -1, false, false, false}, {1, 0, true, false, false}, {3, -1, false, false, false},
        {3, 0, true, false, true},    {3, 1, true, true, true},   {3, 2, true, true, false},
    };
    // The cases give the rule: Remove needs a current entry, Up needs one past the first, Down one
    // before the last; with 3 entries and current 1 all three are enabled, and a single entry has
    // neither Up nor Down.
    for (const Case &k : cases) {
        m_chosen.ResetContent();
        for (int i = 0; i < k.count; ++i)
            m_chosen.AddString(std::string(1, char('A' + i)).c_str());
        // SetCurSel(-1) leaves the list without a current entry.
        m_chosen.SetCurSel(k.current);
        mover.UpdateChosenButtons();
        SCOPED_TRACE(std::to_string(k.count) + " entries, current " + std::to_string(k.current));
        EXPECT_EQ(bool(m_remove.IsWindowEnabled()), k.remove);
        EXPECT_EQ(bool(m_up.IsWindowEnabled()), k.up);
        EXPECT_EQ(bool(m_down.IsWindowEnabled()), k.down);
    }
}

TEST_F(MoverFixture, MovingIntoASortedListPutsTheEntryInPlaceWithItsData)
{
    Make(LBS_EXTENDEDSEL, LBS_SORT);
    Fill(m_available, {{"delta", 40}, {"beta", 20}});
    Fill(m_chosen, {{"alpha", 10}, {"gamma", 30}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, FALSE);
    // Index 1 is beta, because the available list is not sorted.
    m_available.SetSel(1);   // beta
    EXPECT_TRUE(mover.AddSelected());
    // Beta lands between alpha and gamma and keeps its data 20.
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"alpha:10", "beta:20", "gamma:30"}));
    EXPECT_EQ(Lines(m_available), (Lines_t{"delta:40"}));
    // After the move AddSelected brings the Add button up to date.
    EXPECT_FALSE(m_add.IsWindowEnabled());   // nothing selected any more
    // Index -1 is refused and nothing is added.
    EXPECT_FALSE(mover.MoveEntry(-1, &m_available, &m_chosen));
    EXPECT_EQ(m_chosen.GetCount(), 3);
}

TEST_F(MoverFixture, MultipleSelectionsMoveEveryEntryBothWays)
{
    Make(LBS_EXTENDEDSEL, LBS_EXTENDEDSEL | LBS_SORT);
    Fill(m_available, {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, FALSE);
    m_available.SetSel(0);
    m_available.SetSel(2);
    m_available.SetSel(3);
    EXPECT_TRUE(mover.AddSelected());
    EXPECT_EQ(Lines(m_available), (Lines_t{"B:2"}));
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "C:3", "D:4"}));

    m_chosen.SetSel(0);
    m_chosen.SetSel(2);
    // Indices 0 and 2 of the sorted chosen list are A and D.
    EXPECT_TRUE(mover.RemoveSelected());
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"C:3"}));
    EXPECT_EQ(Lines(m_available), (Lines_t{"B:2", "A:1", "D:4"}));   // unsorted: appended
}

TEST_F(MoverFixture, CopyModeAddsCopiesAndRemoveDeletesKeepingANeighbourCurrent)
{
    Make(0, 0);
    Fill(m_available, {{"A", 1}, {"B", 2}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, TRUE);
    m_available.SetCurSel(0);
    mover.AddSelected();
    // MoveEntry is the same in copy mode: the entry leaves the available list.
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1"}));

    m_chosen.ResetContent();
    Fill(m_chosen, {{"X", 7}, {"Y", 8}, {"Z", 9}});
    m_chosen.SetCurSel(2);
    // In copy mode Remove deletes the entry instead of sending it back.
    EXPECT_TRUE(mover.RemoveSelected());
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"X:7", "Y:8"}));
    // Removing Z at index 2 leaves Y at index 1 current, the entry before it.
    EXPECT_EQ(m_chosen.GetCurSel(), 1);
    EXPECT_EQ(Lines(m_available), (Lines_t{"B:2"}));   // nothing went back

    m_chosen.SetCurSel(0);
    mover.RemoveSelected();
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"Y:8"}));
    // Removing the first entry keeps index 0 current, which is now Y.
    EXPECT_EQ(m_chosen.GetCurSel(), 0);
    mover.RemoveSelected();
    EXPECT_EQ(m_chosen.GetCount(), 0);
    // An empty list has no current entry, and Remove is disabled.
    EXPECT_EQ(m_chosen.GetCurSel(), LB_ERR);
    EXPECT_FALSE(m_remove.IsWindowEnabled());
}

TEST_F(MoverFixture, WithOrderButtonsOnlyTheCurrentEntryMovesBack)
{
    Make(0, 0);
    Fill(m_chosen, {{"X", 7}, {"Y", 8}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, &m_up, &m_down, FALSE);
    // With order buttons the chosen list's current entry is the selection; there is none here, yet
    // the call still reports TRUE.
    EXPECT_TRUE(mover.RemoveSelected());   // no current entry: nothing happens
    EXPECT_EQ(m_chosen.GetCount(), 2);
    m_chosen.SetCurSel(1);
    EXPECT_TRUE(mover.RemoveSelected());
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"X:7"}));
    EXPECT_EQ(Lines(m_available), (Lines_t{"Y:8"}));
}

TEST_F(MoverFixture, UpAndDownExchangeNeighboursAndKeepTheEntryCurrent)
{
    Make(0, 0);
    Fill(m_chosen, {{"A", 1}, {"B", 2}, {"C", 3}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, &m_up, &m_down, FALSE);
    m_chosen.SetCurSel(2);
    // C swaps with B, going from index 2 to 1, and stays current.
    EXPECT_TRUE(mover.MoveUp());
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "C:3", "B:2"}));
    EXPECT_EQ(m_chosen.GetCurSel(), 1);
    EXPECT_TRUE(m_up.IsWindowEnabled());
    EXPECT_TRUE(m_down.IsWindowEnabled());
    mover.MoveUp();
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"C:3", "A:1", "B:2"}));
    // C is now first, so Up is disabled.
    EXPECT_FALSE(m_up.IsWindowEnabled());
    mover.MoveUp();   // already first: nothing changes
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"C:3", "A:1", "B:2"}));
    mover.MoveDown();
    mover.MoveDown();
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "B:2", "C:3"}));
    // Two moves down take C from index 0 to 2, the last place.
    EXPECT_EQ(m_chosen.GetCurSel(), 2);
    EXPECT_FALSE(m_down.IsWindowEnabled());
    mover.MoveDown();   // already last
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "B:2", "C:3"}));
}

TEST_F(MoverFixture, InsertAtSelectionCopiesInFrontOfTheCurrentChosenEntry)
{
    Make(0, 0);
    Fill(m_available, {{"N", 5}, {"M", 6}});
    Fill(m_chosen, {{"A", 1}, {"B", 2}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, &m_up, &m_down, FALSE);
    // Nothing happens without a current entry in the available list.
    mover.InsertAtSelection();   // no current available entry: nothing
    EXPECT_EQ(m_chosen.GetCount(), 2);

    m_available.SetCurSel(0);
    m_chosen.SetCurSel(1);
    mover.InsertAtSelection();
    // N goes in at index 1, in front of B, and becomes current; the available list keeps it.
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "N:5", "B:2"}));
    EXPECT_EQ(m_chosen.GetCurSel(), 1);
    EXPECT_EQ(Lines(m_available), (Lines_t{"N:5", "M:6"}));   // stays available

    m_chosen.SetCurSel(-1);
    m_available.SetCurSel(1);
    // With no current chosen entry, M is appended and becomes current at index 3.
    mover.InsertAtSelection();
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1", "N:5", "B:2", "M:6"}));
    EXPECT_EQ(m_chosen.GetCurSel(), 3);
}

TEST_F(MoverFixture, MoveByTextMovesTheUpperPrefixMatchOrNothing)
{
    Make(0, 0);
    Fill(m_available, {{"Other", 1}, {"SALES", 2}, {"sales2", 3}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, FALSE);
    EXPECT_FALSE(mover.MoveByText("nomatch"));
    EXPECT_EQ(m_available.GetCount(), 3);
    EXPECT_EQ(m_chosen.GetCount(), 0);
    // SALES and sales2 both start with "sal" when case is ignored, yet only SALES, the upper of
    // the two, moves.
    EXPECT_TRUE(mover.MoveByText("sal"));
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"SALES:2"}));
    EXPECT_EQ(Lines(m_available), (Lines_t{"Other:1", "sales2:3"}));
}

TEST_F(MoverFixture, ASingleSelectionListWithoutOrderButtonsMovesOnlyInCopyMode)
{
    // Without Up/Down and copy mode the selection is taken from LB_GETSELITEMS, which a
    // single-selection list does not answer: nothing moves.
    Make(0, 0);
    Fill(m_available, {{"A", 1}});
    CSAListMover mover(&m_available, &m_chosen, &m_add, &m_remove, NULL, NULL, FALSE);
    m_available.SetCurSel(0);
    // AddSelected reports TRUE even though nothing moved.
    EXPECT_TRUE(mover.AddSelected());
    EXPECT_EQ(m_chosen.GetCount(), 0);
    EXPECT_EQ(m_available.GetCount(), 1);
}

TEST_F(MoverFixture, MissingControlsAreSkipped)
{
    Make(LBS_EXTENDEDSEL, 0);
    Fill(m_available, {{"A", 1}});
    // All four buttons are NULL; each update skips them.
    CSAListMover mover(&m_available, &m_chosen, NULL, NULL, NULL, NULL, FALSE);
    m_available.SetSel(0);
    EXPECT_TRUE(mover.AddSelected());
    m_chosen.SetCurSel(0);
    mover.UpdateChosenButtons();
    // MoveUp on the only entry reports TRUE and leaves the list as it was.
    EXPECT_TRUE(mover.MoveUp());
    EXPECT_EQ(Lines(m_chosen), (Lines_t{"A:1"}));
}

} // namespace
