// Control operations with their Windows answers: sorted inserts, prefix finds that start after
// an index and wrap round, selection counts, item data, tab stops, spin ranges, edit limits.
#include "dlgtest_support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>
#include <memory>

namespace {
struct Host : ::testing::Test {
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    CWnd parent;
    Host() { parent.Attach(top.get()); }
    ~Host() override { parent.Detach(); }
    const DWORD child = WS_CHILD | WS_VISIBLE;
};

std::vector<CString> entries(const CListBox &l)
{
    std::vector<CString> v;
    for (int i = 0; i < l.GetCount(); ++i) {
        CString s;
        l.GetText(i, s);
        v.push_back(s);
    }
    return v;
}
std::vector<CString> entries(const CComboBox &c)
{
    std::vector<CString> v;
    for (int i = 0; i < c.GetCount(); ++i) {
        CString s;
        c.GetLBText(i, s);
        v.push_back(s);
    }
    return v;
}
}  // namespace

using ListBoxTest = Host;

TEST_F(ListBoxTest, SortedBoxInsertsInItsPlaceIgnoringCase)
{
    CListBox l;
    ASSERT_TRUE(l.Create(child | LBS_SORT, CRect(0, 0, 100, 100), &parent, 1));
    EXPECT_EQ(l.AddString("delta"), 0);
    EXPECT_EQ(l.AddString("Bravo"), 0);
    EXPECT_EQ(l.AddString("charlie"), 1);
    EXPECT_EQ(l.AddString("ALPHA"), 0);
    EXPECT_EQ(l.AddString("bravo"), 2);  // after the equal entry
    EXPECT_EQ(entries(l), (std::vector<CString>{"ALPHA", "Bravo", "bravo", "charlie", "delta"}));
    // InsertString never sorts; -1 appends; past the end is an error.
    EXPECT_EQ(l.InsertString(0, "zulu"), 0);
    EXPECT_EQ(l.InsertString(-1, "aaa"), 6);
    EXPECT_EQ(l.InsertString(9, "x"), LB_ERR);
    EXPECT_EQ(l.DeleteString(0), 6);
    EXPECT_EQ(l.DeleteString(6), LB_ERR);

    CListBox unsorted;
    ASSERT_TRUE(unsorted.Create(child, CRect(0, 0, 100, 100), &parent, 2));
    unsorted.AddString("b");
    unsorted.AddString("a");
    EXPECT_EQ(entries(unsorted), (std::vector<CString>{"b", "a"}));
}

TEST_F(ListBoxTest, PrefixFindStartsAfterTheIndexAndWrapsRound)
{
    CListBox l;
    ASSERT_TRUE(l.Create(child, CRect(0, 0, 100, 100), &parent, 1));
    for (const char *s : {"Apple", "banana", "apricot", "Cherry", "APPLE pie"})
        l.AddString(s);
    struct Case {
        int start;
        const char *text;
        int prefix;
        int exact;
    } cases[] = {
        {-1, "ap", 0, LB_ERR},    // from the top
        {0, "ap", 2, LB_ERR},     // after entry 0
        {2, "AP", 4, LB_ERR},     // case-insensitive
        {4, "ap", 0, LB_ERR},     // wraps round
        {0, "apple", 4, 0},       // the exact find wraps back to the entry itself
        {-1, "cherry", 3, 3},
        {-1, "kiwi", LB_ERR, LB_ERR},
        {-1, "", 0, LB_ERR},      // the empty prefix matches the first entry
        {99, "b", 1, LB_ERR},     // a start beyond the end searches from the top
    };
    for (const Case &c : cases) {
        EXPECT_EQ(l.FindString(c.start, c.text), c.prefix) << c.start << " " << c.text;
        EXPECT_EQ(l.FindStringExact(c.start, c.text), c.exact) << c.start << " " << c.text;
    }
    EXPECT_EQ(l.SelectString(0, "ap"), 2);
    EXPECT_EQ(l.GetCurSel(), 2);
    EXPECT_EQ(l.SelectString(-1, "kiwi"), LB_ERR);
    EXPECT_EQ(l.GetCurSel(), 2);
}

TEST_F(ListBoxTest, SelectionAnswersOfSingleAndMultipleBoxes)
{
    CListBox single, multi, ext;
    ASSERT_TRUE(single.Create(child, CRect(0, 0, 100, 100), &parent, 1));
    ASSERT_TRUE(multi.Create(child | LBS_MULTIPLESEL, CRect(0, 0, 100, 100), &parent, 2));
    ASSERT_TRUE(ext.Create(child | LBS_EXTENDEDSEL, CRect(0, 0, 100, 100), &parent, 3));
    for (CListBox *l : {&single, &multi, &ext})
        for (const char *s : {"a", "b", "c", "d"})
            l->AddString(s);

    EXPECT_EQ(single.GetSelCount(), LB_ERR);
    EXPECT_EQ(single.GetSelItems(4, nullptr), LB_ERR);
    EXPECT_EQ(single.SetSel(1), LB_ERR);
    EXPECT_EQ(single.GetCurSel(), LB_ERR);
    EXPECT_EQ(single.SetCurSel(2), 2);
    EXPECT_EQ(single.GetCurSel(), 2);
    EXPECT_EQ(single.GetSel(2), 1);
    EXPECT_EQ(single.SetCurSel(-1), LB_ERR);  // clears, and answers LB_ERR as Windows does
    EXPECT_EQ(single.GetCurSel(), LB_ERR);
    EXPECT_EQ(single.SetCurSel(7), LB_ERR);

    for (CListBox *l : {&multi, &ext}) {
        EXPECT_EQ(l->GetSelCount(), 0);
        EXPECT_EQ(l->SetCurSel(1), LB_ERR);
        EXPECT_EQ(l->SetSel(1), LB_OKAY);
        EXPECT_EQ(l->SetSel(3), LB_OKAY);
        EXPECT_EQ(l->GetSelCount(), 2);
        int items[4] = {-9, -9, -9, -9};
        EXPECT_EQ(l->GetSelItems(4, items), 2);
        EXPECT_EQ(items[0], 1);
        EXPECT_EQ(items[1], 3);
        EXPECT_EQ(l->GetSelItems(1, items), 1);
        EXPECT_EQ(l->SetSel(-1, TRUE), LB_OKAY);
        EXPECT_EQ(l->GetSelCount(), 4);
        EXPECT_EQ(l->SetSel(-1, FALSE), LB_OKAY);
        EXPECT_EQ(l->GetSelCount(), 0);
        EXPECT_EQ(l->SetSel(9), LB_ERR);
        EXPECT_EQ(l->GetSel(9), LB_ERR);
    }
}

// In a list of extended selection a navigation key selects the entry it lands on, also when
// the caret already stood there unselected (a list of one entry: End or Home moves nothing);
// with Ctrl the caret moves and the selection stays.
TEST_F(ListBoxTest, NavigationKeysSelectTheEntryTheCaretLandsOnInExtendedLists)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int entries;
        int selected;   // the one entry selected afterwards, -1: none
    };
    const Case cases[] = {
        {Qt::Key_End, Qt::NoModifier, 1, 0},
        {Qt::Key_Home, Qt::NoModifier, 1, 0},
        {Qt::Key_Down, Qt::NoModifier, 1, 0},
        {Qt::Key_End, Qt::NoModifier, 3, 2},
        {Qt::Key_End, Qt::ControlModifier, 3, -1},
    };
    for (const Case &c : cases) {
        CListBox ext;
        ASSERT_TRUE(ext.Create(child | LBS_EXTENDEDSEL, CRect(0, 0, 100, 100), &parent, 3));
        for (int i = 0; i < c.entries; ++i)
            ext.AddString(CString("G") + char('A' + i));
        // Taking the focus puts the caret on the first entry without selecting it.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(ext.GetWidget(), &focus);
        ASSERT_EQ(ext.GetSelCount(), 0);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(ext.GetWidget(), &press);
        EXPECT_EQ(ext.GetSelCount(), c.selected < 0 ? 0 : 1) << c.key << " " << c.entries;
        if (c.selected >= 0) {
            EXPECT_EQ(ext.GetSel(c.selected), 1) << c.key << " " << c.entries;
        }
    }
}

TEST_F(ListBoxTest, ItemDataIsPointerWideAndTravelsWithTheEntry)
{
    CListBox l;
    ASSERT_TRUE(l.Create(child | LBS_SORT, CRect(0, 0, 100, 100), &parent, 1));
    const DWORD_PTR big = DWORD_PTR(0x123456789ABCDEF0ull);
    int i = l.AddString("m");
    EXPECT_EQ(l.SetItemData(i, big), LB_OKAY);
    l.AddString("a");  // moves "m" down
    EXPECT_EQ(l.GetItemData(1), big);
    EXPECT_EQ(l.GetItemData(0), 0u);
    int x = 0;
    l.SetItemDataPtr(0, &x);
    EXPECT_EQ(l.GetItemDataPtr(0), &x);
    EXPECT_EQ(l.GetItemData(5), DWORD_PTR(LB_ERR));
    EXPECT_EQ(l.SetItemData(5, 1), LB_ERR);
    CString s;
    EXPECT_EQ(l.GetText(5, s), LB_ERR);
    EXPECT_EQ(l.GetText(1, s), 1);
    EXPECT_EQ(s, "m");
}

TEST_F(ListBoxTest, TabStopsAreDialogUnitsOfTheBoxFont)
{
    CListBox tabs, plain;
    ASSERT_TRUE(tabs.Create(child | LBS_USETABSTOPS, CRect(0, 0, 100, 100), &parent, 1));
    ASSERT_TRUE(plain.Create(child, CRect(0, 0, 100, 100), &parent, 2));
    CSize base = AfxGetDialogBaseUnits(tabs.GetWidget()->font());
    ASSERT_GT(base.cx, 0);
    EXPECT_EQ(tabs.GetTabStopPixels(), std::vector<int>{32 * base.cx / 4});  // the default: every 32
    int stops[2] = {40, 100};
    EXPECT_TRUE(tabs.SetTabStops(2, stops));
    EXPECT_EQ(tabs.GetTabStopPixels(), (std::vector<int>{40 * base.cx / 4, 100 * base.cx / 4}));
    EXPECT_TRUE(tabs.SetTabStops(0));
    EXPECT_EQ(tabs.GetTabStopPixels(), std::vector<int>{0});
    EXPECT_FALSE(plain.SetTabStops(8));  // no LBS_USETABSTOPS
}

TEST_F(ListBoxTest, AFewThousandSortedEntriesStayQuick)
{
    CListBox l;
    ASSERT_TRUE(l.Create(child | LBS_SORT, CRect(0, 0, 100, 100), &parent, 1));
    QElapsedTimer t;
    t.start();
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        CString s;
        s.Format("item %05d", (i * 7919) % n);
        l.SetItemData(l.AddString(s), DWORD_PTR(i));
    }
    EXPECT_EQ(l.GetCount(), n);
    CString first, last;
    l.GetText(0, first);
    l.GetText(n - 1, last);
    EXPECT_EQ(first, "item 00000");
    EXPECT_EQ(last, "item 04999");
    EXPECT_EQ(l.FindString(-1, "ITEM 04"), 4000);
    EXPECT_LT(t.elapsed(), 5000);
}

using ComboBoxTest = Host;

TEST_F(ComboBoxTest, SortedPrefixFindSelectStringAndReset)
{
    CComboBox c;
    ASSERT_TRUE(c.Create(child | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 100, 100), &parent, 1));
    for (const char *s : {"delta", "Alpha", "charlie", "bravo", "ALPINE"})
        c.AddString(s);
    EXPECT_EQ(entries(c), (std::vector<CString>{"Alpha", "ALPINE", "bravo", "charlie", "delta"}));
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    EXPECT_EQ(c.FindString(-1, "al"), 0);
    EXPECT_EQ(c.FindString(0, "AL"), 1);
    EXPECT_EQ(c.FindString(1, "al"), 0);  // wraps
    EXPECT_EQ(c.FindString(-1, "x"), CB_ERR);
    EXPECT_EQ(c.FindStringExact(-1, "BRAVO"), 2);
    EXPECT_EQ(c.SelectString(-1, "ch"), 3);
    EXPECT_EQ(c.GetCurSel(), 3);
    CString text;
    c.GetWindowText(text);
    EXPECT_EQ(text, "charlie");
    EXPECT_EQ(c.SelectString(-1, "zz"), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), 3);

    const DWORD_PTR big = DWORD_PTR(0xFEDCBA9876543210ull);
    EXPECT_EQ(c.SetItemData(3, big), CB_OKAY);
    c.AddString("aardvark");
    EXPECT_EQ(c.GetItemData(4), big);
    EXPECT_EQ(c.GetItemData(9), DWORD_PTR(CB_ERR));
    EXPECT_EQ(c.DeleteString(9), CB_ERR);
    EXPECT_EQ(c.DeleteString(0), 5);

    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    c.GetWindowText(text);
    EXPECT_EQ(text, "");
}

TEST_F(ComboBoxTest, DropDownListTextFollowsTheSelection)
{
    CComboBox c;
    ASSERT_TRUE(c.Create(child | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 1));
    c.AddString("one");
    c.AddString("two");
    EXPECT_EQ(c.GetCurSel(), CB_ERR);  // adding selects nothing
    CString text;
    c.GetWindowText(text);
    EXPECT_EQ(text, "");
    c.SetCurSel(1);
    c.GetWindowText(text);
    EXPECT_EQ(text, "two");
    EXPECT_EQ(c.InsertString(0, "zero"), 0);
    EXPECT_EQ(c.GetCurSel(), 2);  // the selected entry moved down
    EXPECT_EQ(c.DeleteString(2), 2);
    EXPECT_EQ(c.GetCurSel(), CB_ERR);  // the selected entry went
}

using EditTest = DialogFixture;

TEST_F(EditTest, LimitLatin1ReadOnlyAndPassword)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        auto *e = static_cast<CEdit *>(dlg.GetDlgItem(10));
        e->LimitText(3);
        m.Type(10, "abcdef");
        EXPECT_EQ(m.Text(10), "abc");
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.Only({EN_MAXTEXT}, {10}).empty());
        // Code may set longer text, as in Windows.
        e->SetWindowText("longer text");
        EXPECT_EQ(m.Text(10), "longer text");
        // Latin-1 letters go in; characters beyond Latin-1 do not.
        e->LimitText(0);
        m.Type(10, "Gr\xfc\xdf");
        EXPECT_EQ(m.Text(10), "Gr\xfc\xdf");
        auto *le = qobject_cast<QLineEdit *>(e->GetWidget());
        le->insert(QString::fromUtf8("\u20ac"));
        EXPECT_EQ(m.Text(10), "Gr\xfc\xdf");
        // Read-only: typing changes nothing, code still can.
        e->SetReadOnly(TRUE);
        EXPECT_TRUE(e->GetStyle() & ES_READONLY);
        m.Type(10, "zz");
        EXPECT_EQ(m.Text(10), "Gr\xfc\xdf");
        e->SetWindowText("set");
        EXPECT_EQ(m.Text(10), "set");
        e->SetPasswordChar('*');
        EXPECT_EQ(le->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->GetPasswordChar(), '*');
        // ES_NUMBER takes digits only.
        m.Type(11, "12a3");
        EXPECT_EQ(m.Text(11), "123");
        // ... also when the character would replace the selected text.
        m.Type(11, "o");
        EXPECT_EQ(m.Text(11), "123");
        m.Type(11, "45");
        m.Key(VK_LEFT, true);
        m.TypeKeys("x");
        EXPECT_EQ(m.Text(11), "45");
        // What code set stays and can be shortened.
        dlg.GetDlgItem(11)->SetWindowText("7a8");
        m.Key(VK_END);
        m.Key(VK_BACK);
        EXPECT_EQ(m.Text(11), "7a");
        m.PressCancel();
    });
    dlg.DoModal();
}

// What the user sees in the middle of an edit: editable fields differ from read-only and
// disabled ones, which show the window's background.
TEST_F(EditTest, DisabledAndReadOnlyFieldsShowTheWindowsBackground)
{
    CLoggingDialog dlg(100);
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        CWnd *e = dlg.GetDlgItem(10);
        auto middle = [e]() { return e->GetWidget()->grab().toImage().pixelColor(e->GetWidget()->rect().center()); };
        const QColor editable = middle();
        e->EnableWindow(FALSE);
        const QColor disabled = middle();
        e->EnableWindow(TRUE);
        static_cast<CEdit *>(e)->SetReadOnly(TRUE);
        const QColor readOnly = middle();
        EXPECT_NE(disabled, editable) << "a disabled field does not look as if it took input";
        EXPECT_NE(readOnly, editable);
        EXPECT_EQ(disabled, e->GetWidget()->palette().color(QPalette::Disabled, QPalette::Window));
        static_cast<CEdit *>(e)->SetReadOnly(FALSE);
        EXPECT_EQ(middle(), editable);
        m.PressCancel();
    });
    dlg.DoModal();
}

using SpinTest = DialogFixture;

namespace {
class CSpinDialog : public CLoggingDialog {
public:
    CSpinDialog() : CLoggingDialog(100) {}
    void OnDelta(NMHDR *p, LRESULT *r)
    {
        auto *nm = reinterpret_cast<NMUPDOWN *>(p);
        deltas.push_back({nm->iPos, nm->iDelta});
        *r = veto ? 1 : 0;
    }
    std::vector<std::pair<int, int>> deltas;
    bool veto = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSpinDialog, CLoggingDialog)
    ON_NOTIFY(UDN_DELTAPOS, 12, OnDelta)
END_MESSAGE_MAP()
}  // namespace

TEST_F(SpinTest, BuddyRangeArrowsAndDeltaNotification)
{
    CSpinDialog dlg;
    AfxTestExpectModal(100, [&](CModalDriver &m) {
        auto *s = static_cast<CSpinButtonCtrl *>(dlg.GetDlgItem(12));
        EXPECT_EQ(s->GetBuddy(), dlg.GetDlgItem(11));  // UDS_AUTOBUDDY: the control before it
        int lo, hi;
        s->GetRange32(lo, hi);
        EXPECT_EQ(lo, 100);  // the default range runs from 100 down to 0
        EXPECT_EQ(hi, 0);
        s->SetRange(1, 3);
        s->SetPos(2);
        EXPECT_EQ(m.Text(11), "2");
        m.ClickSpin(12, true);
        m.ClickSpin(12, true);  // stops at the top of the range
        EXPECT_EQ(m.Text(11), "3");
        EXPECT_EQ(dlg.deltas, (std::vector<std::pair<int, int>>{{2, 1}}));
        // The buddy's text is the position; a text outside the range is an error.
        m.Type(11, "1");
        EXPECT_EQ(s->GetPos(), 1);
        m.Type(11, "9");
        EXPECT_EQ(HIWORD(s->GetPos()), 1);
        // Arrow keys in the buddy step too; a non-zero answer to UDN_DELTAPOS stops it.
        m.Type(11, "2");
        m.Key(VK_DOWN);
        EXPECT_EQ(m.Text(11), "1");
        dlg.veto = true;
        m.ClickSpin(12, true);
        EXPECT_EQ(m.Text(11), "1");
        // Thousands get separators unless UDS_NOTHOUSANDS.
        s->SetRange32(0, 5000);
        s->SetPos(1234);
        EXPECT_EQ(m.Text(11), "1,234");
        EXPECT_EQ(s->GetPos(), 1234);
        m.PressCancel();
    });
    dlg.DoModal();
}

using WindowMappingTest = Host;

// Client and screen coordinates: a child's client origin lies at its place in the parent, a
// rectangle maps corner by corner, the two mappings undo each other, and a window without a
// widget leaves what it is given as it is.
TEST_F(WindowMappingTest, PointsAndRectanglesMapBetweenClientAndScreen)
{
    top->move(70, 90);
    CListBox l;
    ASSERT_TRUE(l.Create(child, CRect(30, 40, 130, 140), &parent, 1));
    POINT inParent{35, 46}, inChild{5, 6};
    parent.ClientToScreen(&inParent);
    l.ClientToScreen(&inChild);
    EXPECT_EQ(inChild.x, inParent.x);
    EXPECT_EQ(inChild.y, inParent.y);

    CRect r(5, 6, 25, 36);
    l.ClientToScreen(&r);
    EXPECT_EQ(r.left, inChild.x);
    EXPECT_EQ(r.top, inChild.y);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 30);
    l.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(5, 6, 25, 36));
    parent.ScreenToClient(&inParent);
    EXPECT_EQ(inParent.x, 35);
    EXPECT_EQ(inParent.y, 46);

    CWnd none;
    POINT p{3, 4};
    none.ClientToScreen(&p);
    none.ScreenToClient(&p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    CRect same(1, 2, 3, 4);
    none.ClientToScreen(&same);
    EXPECT_EQ(same, CRect(1, 2, 3, 4));
    none.ScreenToClient(static_cast<LPRECT>(nullptr));   // nothing to map, no crash
}
