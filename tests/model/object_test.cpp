// Items and containers: the map order as lists receive it, the reserved-name filter,
// ownership on Add/Remove, EditAsCopy and the not-found message.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "afxseams.h"
#include "afxctl.h"
#include "model/SAObject.h"

namespace {

// An item whose editor is scripted: it "creates" the item (clearing the new and copy
// marks, as a real editor's Create does) or is cancelled. Destructions are counted.
struct TestItem : CSAObject {
    // Counts destructor calls across every TestItem, including subclasses such as CopyMarkProbe
    // and items on the stack, so tests can check how many items a container actually freed; SetUp
    // resets it.
    static inline int s_destroyed = 0;
    // Scripts Edit: true makes it behave like a completed create (clears both marks, returns
    // IDOK), false makes it return IDCANCEL and leave the item untouched.
    static inline bool s_editorCreates = false;
    // Records the name each Edit call saw, so the EditAsCopy tests can check that the editor ran
    // once and on data already copied from the source.
    static inline std::vector<std::string> s_editedNames;
    // A field only the subclass has, so the tests can see whether CopyFrom carries data beyond the
    // base class.
    int m_nExtra = 0;

    TestItem() = default;
    // The number serves as a marker in the tests, e.g. 1 and 2 to tell same-named items apart, or
    // 3 to follow a clone.
    TestItem(int nImage, const char *pszName)
    {
        m_nNumber = nImage;
        m_strName = pszName;
    }
    ~TestItem() override { ++s_destroyed; }
    // The base part is copied first; the static_cast requires pSource to really be a TestItem or a
    // subclass of it.
    void CopyFrom(const CSAObject *pSource) override
    {
        CSAObject::CopyFrom(pSource);
        m_nExtra = static_cast<const TestItem *>(pSource)->m_nExtra;
    }
    int Edit(CWnd *pParent) override
    {
        // Any non-null parent fails the test, so the tests expect EditAsCopy to open the editor
        // without one.
        EXPECT_EQ(pParent, nullptr);
        s_editedNames.push_back(m_strName.str());
        if (!s_editorCreates)
            return IDCANCEL;
        m_bNew = 0;
        m_bCopy = 0;
        return IDOK;
    }
    // EditAsCopy gets a fresh TestItem; the tests below show it copies this item's data in, marks
    // it a copy, runs its Edit, and returns it or nullptr after deleting it on cancel.
    CSAObject *NewLike() override { return EditAsCopy(new TestItem); }
};

struct TestContainer : CSAObjectContainer {
    CSAObject *CloneItem(const CSAObject *pItem) override
    {
        // A clone carries only number and name, not m_nExtra; a null source gives an empty
        // TestItem.
        return pItem ? new TestItem(pItem->m_nNumber, pItem->GetName()) : new TestItem;
    }
};

std::vector<std::string> KeysInOrder(CSAObjectContainer &c)
{
    std::vector<std::string> keys;
    // Collects keys in the order ForEachItem visits them, which the first test compares with the
    // order the list and combo lines appear.
    c.ForEachItem([&](const CString &strKey, CSAObject *) { keys.push_back(strKey.str()); });
    return keys;
}

// Statics would otherwise carry counts, scripts and edited names from one test into the next, so
// every test starts from zero.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestItem::s_destroyed = 0;
        TestItem::s_editorCreates = false;
        TestItem::s_editedNames.clear();
    }
};

TEST_F(ObjectTest, ListsReceiveItemsInBucketOrderNewestFirstWithTheItemAsData)
{
    // ALPHA, ZETA and THETA share bucket 11; MAXPRIVS is in 0, BETA 1, GAMMA 3, ETA 16.
    TestContainer c;
    std::vector<TestItem *> items;
    for (const char *name : {"ALPHA", "BETA", "ZETA", "GAMMA", "THETA", "ETA", "MAXPRIVS"}) {
        items.push_back(new TestItem(0, name));
        // The container takes ownership of each new item and frees it when destroyed, so the test
        // deletes nothing.
        c.Add(items.back());
    }
    // Within bucket 11 the order is the reverse of adding: ALPHA went in first, ZETA third, THETA
    // fifth, so THETA, ZETA, ALPHA.
    const std::vector<std::string> expected = {"MAXPRIVS", "BETA", "GAMMA", "THETA",
                                               "ZETA",     "ALPHA", "ETA"};
    EXPECT_EQ(KeysInOrder(c), expected);

    CWnd parent;
    // The list and combo controls need a parent window to be created in.
    ASSERT_TRUE(parent.Attach(new QWidget, TRUE));
    CListBox list;   // unsorted: lines stay in the order they are added
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 100));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 101));
    EXPECT_TRUE(c.FillListBox(&list, 0));
    EXPECT_TRUE(c.FillComboBox(&combo));
    ASSERT_EQ(list.GetCount(), 7);
    ASSERT_EQ(combo.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        CString text;
        list.GetText(i, text);
        EXPECT_EQ(text.str(), expected[i]);
        // Each line's item data holds the CSAObject pointer, the same one FindByName returns for
        // the line's text, so a selected line maps back to its item.
        EXPECT_EQ(reinterpret_cast<CSAObject *>(list.GetItemData(i)), c.FindByName(text));
        combo.GetLBText(i, text);
        EXPECT_EQ(text.str(), expected[i]);
        EXPECT_EQ(reinterpret_cast<CSAObject *>(combo.GetItemData(i)), c.FindByName(text));
    }
}

TEST_F(ObjectTest, FillingFromAnEmptyContainerAddsNothingAndSucceeds)
{
    TestContainer c;
    CWnd parent;
    ASSERT_TRUE(parent.Attach(new QWidget, TRUE));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 100, 100), &parent, 100));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 101));
    EXPECT_TRUE(c.FillListBox(&list, 0));
    EXPECT_TRUE(c.FillComboBox(&combo));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(combo.GetCount(), 0);
    // An empty container reports 0 as its longest name.
    EXPECT_EQ(c.GetMaxNameLength(), 0);
}

TEST_F(ObjectTest, NameTabStopsLieBeyondTheLongestName)
{
    CWnd parent;
    ASSERT_TRUE(parent.Attach(new QWidget, TRUE));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_USETABSTOPS, CRect(0, 0, 100, 100), &parent, 100));
    TestContainer c;
    c.SetNameTabStops(&list);   // empty: a stop of 0
    EXPECT_EQ(list.GetTabStopPixels(), std::vector<int>{0});
    c.Add(new TestItem(0, "ABCD"));
    c.SetNameTabStops(&list);
    // The first stop scales with the longest name: four characters give a positive width and eight
    // about twice it, with one pixel allowed for rounding.
    int four = list.GetTabStopPixels().at(0);
    c.Add(new TestItem(0, "ABCDEFGH"));
    c.SetNameTabStops(&list);
    int eight = list.GetTabStopPixels().at(0);
    EXPECT_GT(four, 0);
    EXPECT_NEAR(eight, 2 * four, 1);
}

TEST_F(ObjectTest, RemoveReservedDropsExactlyTheReservedPrefixes)
{
    struct Case {
        const char *name;
        bool removed;
    };
    // Reserved means starting with exactly "VLT$" or "*VLT$" in upper case; lower case, a missing
    // '$' or a leading space keeps the name.
    const Case cases[] = {
        {"VLT$", true},        {"VLT$SYS", true},    {"VLT$X", true},
        {"*VLT$A", true},      {"*VLT$SYS2", true},  {"vlt$a", false},
        {"*vlt$b", false},     {"VLT", false},       {"*VLT", false},
        {" VLT$C", false},     {"ALPHA", false},     {"VLTRESERVED", false},
    };
    TestContainer c;
    int nRemoved = 0;
    for (const Case &k : cases) {
        c.Add(new TestItem(0, k.name));
        // A bool adds as 0 or 1, so nRemoved ends as the expected removals, 5 here.
        nRemoved += k.removed;
    }
    // True means something was removed; each removed item is destroyed, not just unlinked.
    EXPECT_TRUE(c.RemoveReserved());
    EXPECT_EQ(TestItem::s_destroyed, nRemoved);
    for (const Case &k : cases)
        EXPECT_EQ(c.FindByName(k.name) == nullptr, k.removed) << k.name;

    // Nothing reserved is left: a second pass removes nothing.
    EXPECT_FALSE(c.RemoveReserved());
    // 12 names minus 5 reserved leaves 7.
    EXPECT_EQ(c.GetCount(), int(std::size(cases)) - nRemoved);
}

TEST_F(ObjectTest, RemoveReservedGoesByTheStoredKeyEvenWhenTheItemWasRenamed)
{
    TestContainer c;
    TestItem *p = new TestItem(0, "VLT$OLD");
    c.Add(p);
    // SetName changes the item but not its stored key "VLT$OLD", and the filter matches the key.
    p->SetName("RENAMED");
    EXPECT_TRUE(c.RemoveReserved());
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(TestItem::s_destroyed, 1);
}

TEST_F(ObjectTest, AddingASecondItemOfTheSameNameReplacesTheFirstWithoutDeletingIt)
{
    TestContainer c;
    TestItem *first = new TestItem(1, "SAME");
    TestItem *second = new TestItem(2, "SAME");
    c.Add(first);
    // The second Add takes over the map entry without deleting the first item, which is the
    // caller's again; hence the manual delete.
    c.Add(second);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.FindByName("SAME"), second);
    EXPECT_EQ(TestItem::s_destroyed, 0);
    delete first;   // no longer the container's
    c.RemoveAll();
    // Two: the first deleted by hand, the second freed by RemoveAll.
    EXPECT_EQ(TestItem::s_destroyed, 2);
}

TEST_F(ObjectTest, FindAndRemoveByNameAreExactAndRemoveDeletes)
{
    TestContainer c;
    c.Add(new TestItem(0, "Name"));
    // Lookup and removal are case-sensitive: "NAME" misses "Name".
    EXPECT_EQ(c.FindByName("NAME"), nullptr);
    EXPECT_FALSE(c.RemoveByName("NAME"));
    ASSERT_NE(c.FindByName("Name"), nullptr);
    EXPECT_TRUE(c.RemoveByName("Name"));
    EXPECT_EQ(TestItem::s_destroyed, 1);
    EXPECT_EQ(c.FindByName("Name"), nullptr);
}

TEST_F(ObjectTest, TheContainerDeletesItsItemsWhenDestroyed)
{
    {
        TestContainer c;
        c.Add(new TestItem(0, "A"));
        c.Add(new TestItem(0, "B"));
    }
    // Leaving the scope destroys the container, which deletes both items.
    EXPECT_EQ(TestItem::s_destroyed, 2);
}

TEST_F(ObjectTest, CopyAllFromAddsTheOtherContainersClones)
{
    TestContainer source;
    source.Add(new TestItem(3, "ONE"));
    source.Add(new TestItem(4, "TWO"));
    TestContainer target;
    target.CopyAllFrom(&source);
    ASSERT_EQ(target.GetCount(), 2);
    CSAObject *pOne = target.FindByName("ONE");
    ASSERT_NE(pOne, nullptr);
    // A distinct object, yet carrying the source's number.
    EXPECT_NE(pOne, source.FindByName("ONE"));
    EXPECT_EQ(pOne->GetNumber(), 3);
}

TEST_F(ObjectTest, GetMaxNameLengthIsTheLongestKey)
{
    TestContainer c;
    c.Add(new TestItem(0, "AB"));
    c.Add(new TestItem(0, "ABCDEFG"));
    c.Add(new TestItem(0, "ABC"));
    // "ABCDEFG" has 7 characters; the order of adding does not matter.
    EXPECT_EQ(c.GetMaxNameLength(), 7);
}

TEST_F(ObjectTest, EditAsCopyKeepsTheCopyOnlyWhenTheEditorCreatedIt)
{
    for (bool bCreates : {true, false}) {
        SCOPED_TRACE(bCreates ? "editor creates" : "editor cancelled");
        // The loop runs two scenarios in one test, so SetUp is called by hand; this also clears
        // the count left by the first pass's stack source.
        SetUp();
        TestItem::s_editorCreates = bCreates;
        TestItem source(5, "SOURCE");
        source.m_nExtra = 42;
        source.SetNew(0);
        CSAObject *pCopy = source.NewLike();
        // The editor ran once, on the fresh item that already held the source's data.
        ASSERT_EQ(TestItem::s_editedNames.size(), 1u);
        EXPECT_EQ(TestItem::s_editedNames[0], "SOURCE");
        if (bCreates) {
            ASSERT_NE(pCopy, nullptr);
            EXPECT_NE(pCopy, &source);
            EXPECT_EQ(pCopy->GetName(), "SOURCE");
            EXPECT_EQ(pCopy->GetNumber(), 5);
            EXPECT_EQ(static_cast<TestItem *>(pCopy)->m_nExtra, 42);
            // The editor cleared the copy mark, which stands for a completed create.
            EXPECT_FALSE(pCopy->IsCopy());
            EXPECT_EQ(TestItem::s_destroyed, 0);
            delete pCopy;
        } else {
            EXPECT_EQ(pCopy, nullptr);
            // Only the fresh item was destroyed; source lives until the end of this iteration.
            EXPECT_EQ(TestItem::s_destroyed, 1);   // the fresh copy left nothing behind
        }
    }
}

// Notes the copy mark that its editor sees.
struct CopyMarkProbe : TestItem {
    static inline int s_copySeen = -1;
    int Edit(CWnd *) override
    {
        // Records m_bCopy at the moment the editor runs; cancelling makes EditAsCopy delete the
        // probe and return nullptr.
        s_copySeen = m_bCopy;
        return IDCANCEL;
    }
};

TEST_F(ObjectTest, EditAsCopyMarksTheFreshItemACopyBeforeItsEditorRuns)
{
    TestItem source(0, "X");
    EXPECT_EQ(source.EditAsCopy(new CopyMarkProbe), nullptr);
    EXPECT_EQ(CopyMarkProbe::s_copySeen, 1);
}

TEST_F(ObjectTest, ShowNotFoundReportsMessage2191AsInformation)
{
    CResourceFixture resources;
    // The recorder captures message boxes so their text and style can be read instead of shown.
    CAfxRecorder rec;
    // ShowNotFound returns the number of the message it showed.
    EXPECT_EQ(CSAObject::ShowNotFound(), 2191);
    ASSERT_EQ(rec.messageBoxes.size(), 1u);
    EXPECT_EQ(rec.messageBoxes[0].text, "MSG 2191 [] []");
    EXPECT_EQ(rec.messageBoxes[0].style, UINT(MB_ICONINFORMATION));
}

TEST_F(ObjectTest, TheBaseItemHasNoEditorAndCannotBeCopied)
{
    TestContainer c;
    CSAObject base;
    // The base has no editor: Edit gives -1, NewLike nullptr, Create and Delete 0, while a
    // container by default allows delete and copy and Refresh gives 1.
    EXPECT_EQ(base.Edit(nullptr), -1);
    EXPECT_EQ(base.CSAObject::NewLike(), nullptr);
    EXPECT_EQ(base.Create(), 0);
    EXPECT_EQ(base.Delete(), 0);
    EXPECT_TRUE(c.CanDelete());
    EXPECT_TRUE(c.CanCopy());
    EXPECT_EQ(c.Refresh(), 1);
}

TEST_F(ObjectTest, TrimTextTrimsBothSidesAndUpperTextUpperCases)
{
    CString s(" \t ab c \r\n");
    // Spaces, tabs, CR and LF go from both ends; the inner space stays, and both helpers change s
    // in place.
    CSAObject::TrimText(s);
    EXPECT_EQ(s, "ab c");
    CSAObject::UpperText(s);
    EXPECT_EQ(s, "AB C");
}

TEST_F(ObjectTest, SmallImageListFallsBackToTheLargeOneWhenEmpty)
{
    TestContainer c;
    c.LoadIcons();
    // With no small icons, the large list (32 pixels wide) stands in for the small one.
    EXPECT_EQ(c.GetSmallImageList(), c.GetLargeImageList());
    EXPECT_EQ(c.GetLargeImageList()->Width(), 32);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    // Add returns 0, the index of the first icon; once the small list holds one, it is returned
    // instead.
    ASSERT_EQ(c.m_imageListSmall.Add(QIcon(pixmap)), 0);
    EXPECT_EQ(c.GetSmallImageList(), &c.m_imageListSmall);
    c.DeleteImageLists();
    // After DeleteImageLists neither list counts as created.
    EXPECT_FALSE(c.m_imageListSmall.IsCreated());
    EXPECT_FALSE(c.m_imageListLarge.IsCreated());
}

} // namespace
