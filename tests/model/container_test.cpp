// The steps that every kind's container shares: the fill loop over reply records (trimmed
// names, blank names skipped, one item per record, a later record of the same name
// replacing the earlier), the icons by resource number, and a fill and reserved-name
// removal that stay linear up to a hundred thousand records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "afxseams.h"
#include "model/SAItemPool.h"
#include "model/SAObject.h"
#include "support/object_probe.h"

namespace {

#pragma pack(push, 1)
// A reply record of the shape the kinds receive: a size, a name field that may fill its
// width without a NUL, and one more field.
struct TestRecord {
    int32_t cb;
    char name[9];
    int16_t value;
};
#pragma pack(pop)
static_assert(sizeof(TestRecord) == 15);

struct RecordItem : CSAObject {
    static inline int s_destroyed = 0;
    int m_nValue = -1;
    RecordItem(int nImage, LPCTSTR pszName)
    {
        m_nNumber = nImage;
        m_strName = pszName;
    }
    ~RecordItem() override { ++s_destroyed; }
};

// A container of RecordItem written as a kind writes its own: the fill reads the value.
struct RecordContainer : CSAObjectContainer {
    void FillFromRecords(QV3_RESULT *pResult) override
    {
        FillItems<RecordItem>(pResult, &TestRecord::name,
                              [](RecordItem &item, const TestRecord &record) { item.m_nValue = record.value; });
    }
    using CSAObjectContainer::AddFromRecords;
    using CSAObjectContainer::FillItems;
    using CSAObjectContainer::LoadIconsOf;
    using CSAObjectContainer::ReloadIcons;
};

// Kinds whose icons go into the large list only, or into both.
struct IconContainer : CSAObjectContainer {
    std::vector<UINT> m_icons;
    BOOL m_bLargeOnly = FALSE;
    int m_nLoads = 0;
    BOOL LoadIcons() override
    {
        ++m_nLoads;
        if (m_icons.size() == 1)
            return LoadIconsOf({m_icons[0]}, m_bLargeOnly);
        return LoadIconsOf({m_icons[0], m_icons[1]}, m_bLargeOnly);
    }
    using CSAObjectContainer::ReloadIcons;
};

TestRecord Record(const char *name, int16_t value)
{
    TestRecord r;
    std::memset(&r, 0, sizeof r);
    r.cb = sizeof r;
    std::memcpy(r.name, name, std::min(std::strlen(name), sizeof r.name));   // no NUL when full
    r.value = value;
    return r;
}


class ContainerStepsTest : public ::testing::Test {
protected:
    void SetUp() override { RecordItem::s_destroyed = 0; }
};

TEST_F(ContainerStepsTest, OneItemPerRecordWithItsNameTrimmedAndBlankNamesSkipped)
{
    std::vector<TestRecord> records = {
        Record("  ONE \t", 1), Record("", 2), Record(" \t  ", 3), Record("NINECHARS", 4),   // fills the field
        Record("TWO", 5),
    };
    QV3_RESULT block = vlt_test::ResultBlock(records);
    RecordContainer c;
    c.FillFromRecords(&block);
    EXPECT_EQ(vlt_test::Names(c), (std::vector<std::string>{"NINECHARS", "ONE", "TWO"}));
    auto *pOne = static_cast<RecordItem *>(c.FindByName("ONE"));
    ASSERT_NE(pOne, nullptr);
    EXPECT_EQ(pOne->GetName(), "ONE");
    EXPECT_EQ(pOne->m_nValue, 1);
    EXPECT_EQ(pOne->GetNumber(), 0);
    EXPECT_EQ(static_cast<RecordItem *>(c.FindByName("NINECHARS"))->m_nValue, 4);
    EXPECT_EQ(static_cast<RecordItem *>(c.FindByName("TWO"))->m_nValue, 5);
    EXPECT_EQ(RecordItem::s_destroyed, 0);
}

TEST_F(ContainerStepsTest, ALaterRecordOfTheSameNameReplacesTheEarlierWhichIsDeleted)
{
    std::vector<TestRecord> records = {Record("SAME", 1), Record("OTHER", 2), Record(" SAME", 3)};
    QV3_RESULT block = vlt_test::ResultBlock(records);
    {
        RecordContainer c;
        c.FillFromRecords(&block);
        EXPECT_EQ(c.GetCount(), 2);
        EXPECT_EQ(static_cast<RecordItem *>(c.FindByName("SAME"))->m_nValue, 3);
        // The replaced item is not left without an owner.
        EXPECT_EQ(RecordItem::s_destroyed, 1);
    }
    EXPECT_EQ(RecordItem::s_destroyed, 3);
}

// The reply's order is offered only while it says exactly what the container holds: the
// items removed since are left out; an item added otherwise, or one that replaced another
// of its name, leaves the map's walk as the only order.
TEST_F(ContainerStepsTest, TheReplyOrderIsOfferedOnlyWhileEveryItemCameFromTheFill)
{
    struct Case {
        const char *what;
        std::vector<const char *> names;      // the records, in reply order
        std::function<void(RecordContainer &)> then;
        bool offered;
        std::vector<std::string> order;       // when offered
    };
    const std::vector<Case> cases = {
        {"a fill", {"C", "A", "B"}, [](RecordContainer &) {}, true, {"C", "A", "B"}},
        {"an item removed since", {"C", "A", "B"}, [](RecordContainer &c) { c.RemoveByName("A"); }, true, {"C", "B"}},
        {"reserved names dropped", {"VLT$X", "A", "*VLT$Y"}, [](RecordContainer &c) { c.RemoveReserved(); }, true, {"A"}},
        {"an item added", {"C", "A"}, [](RecordContainer &c) { c.Add(new RecordItem(0, "B")); }, false, {}},
        {"removed, then filled again", {"C", "A"},
         [](RecordContainer &c) {
             c.RemoveByName("C");
             std::vector<TestRecord> more = {Record("D", 4)};
             QV3_RESULT block = vlt_test::ResultBlock(more);
             c.FillFromRecords(&block);
         },
         false, {}},
        {"a name that came twice", {"C", "A", "C"}, [](RecordContainer &) {}, false, {}},
        {"emptied and filled again", {"C", "A"},
         [](RecordContainer &c) {
             c.RemoveAll();
             std::vector<TestRecord> more = {Record("E", 5), Record("D", 4)};
             QV3_RESULT block = vlt_test::ResultBlock(more);
             c.FillFromRecords(&block);
         },
         true, {"E", "D"}},
    };
    for (const Case &k : cases) {
        std::vector<TestRecord> records;
        for (const char *name : k.names)
            records.push_back(Record(name, 1));
        QV3_RESULT block = vlt_test::ResultBlock(records);
        RecordContainer c;
        c.FillFromRecords(&block);
        k.then(c);
        std::vector<std::string> order;
        const BOOL offered =
            c.ForEachItemInReplyOrder([&](const CString &strKey, CSAObject *) { order.push_back(strKey.GetString()); });
        EXPECT_EQ(bool(offered), k.offered) << k.what;
        if (k.offered)
            EXPECT_EQ(order, k.order) << k.what;
        else
            EXPECT_TRUE(order.empty()) << k.what;
    }
}

TEST_F(ContainerStepsTest, NoBlockNoDataOrNoRecordsAddNothing)
{
    RecordContainer c;
    c.FillFromRecords(nullptr);
    std::vector<TestRecord> none;
    QV3_RESULT empty = vlt_test::ResultBlock(none);
    c.FillFromRecords(&empty);
    std::vector<TestRecord> records = {Record("ONE", 1)};
    QV3_RESULT counted = vlt_test::ResultBlock(records);
    counted.count = 0;
    c.FillFromRecords(&counted);
    QV3_RESULT noData = vlt_test::ResultBlock(records);
    noData.data = 0;
    c.FillFromRecords(&noData);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(ContainerStepsTest, TheMakerSeesTheTrimmedNameAndMayNameOrRefuseTheItem)
{
    // As a kind keyed by a cut name, or one that builds its items itself.
    std::vector<TestRecord> records = {Record(" ABCDEF ", 1), Record("SKIPPED", 2), Record("XY", 3)};
    QV3_RESULT block = vlt_test::ResultBlock(records);
    RecordContainer c;
    std::vector<std::string> seen;
    c.AddFromRecords(&block, &TestRecord::name, [&](const TestRecord &record, const CString &strName) -> CSAObject * {
        seen.push_back(strName.str());
        if (record.value == 2)
            return nullptr;
        return new RecordItem(7, strName.Left(3));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"ABCDEF", "SKIPPED", "XY"}));
    EXPECT_EQ(vlt_test::Names(c), (std::vector<std::string>{"ABC", "XY"}));
    EXPECT_EQ(c.FindByName("ABC")->GetNumber(), 7);
}

TEST_F(ContainerStepsTest, IconsGoIntoBothListsOrTheLargeOnlyAndReloadingStartsAfresh)
{
    CResourceFixture resources;
    const char *svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                      "<rect width='16' height='16' fill='blue'/></svg>";
    resources.SetBytes("ICON", 901, svg);
    resources.SetBytes("ICON", 902, svg);

    IconContainer both;
    both.m_icons = {901, 902};
    both.ReloadIcons();
    both.ReloadIcons();   // the second refresh of a container does not add the icons twice
    EXPECT_EQ(both.m_nLoads, 2);
    EXPECT_EQ(both.m_imageListLarge.GetImageCount(), 2);
    EXPECT_EQ(both.m_imageListSmall.GetImageCount(), 2);
    EXPECT_EQ(both.GetSmallImageList(), &both.m_imageListSmall);

    IconContainer largeOnly;
    largeOnly.m_icons = {901};
    largeOnly.m_bLargeOnly = TRUE;
    largeOnly.ReloadIcons();
    EXPECT_EQ(largeOnly.m_imageListLarge.GetImageCount(), 1);
    EXPECT_EQ(largeOnly.m_imageListSmall.GetImageCount(), 0);
    EXPECT_EQ(largeOnly.GetSmallImageList(), &largeOnly.m_imageListLarge);
}

TEST_F(ContainerStepsTest, AHundredThousandRecordsFillAndDropReservedNamesInLinearWork)
{
    // The work is what the container's map counts (entries its index looked at, entries
    // walked), not the clock, so that a busy machine cannot fail the test.
    auto run = [](int n) {
        std::vector<TestRecord> records;
        records.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            // Every other name is reserved, so that the removal has half the list to drop.
            char name[16];
            std::snprintf(name, sizeof name, i % 2 ? "VLT$%05d" : "OBJ%06d", i);
            records.push_back(Record(name, int16_t(i)));
        }
        QV3_RESULT block = vlt_test::ResultBlock(records);
        RecordContainer c;
        c.FillFromRecords(&block);
        EXPECT_EQ(c.GetCount(), n);
        EXPECT_TRUE(c.RemoveReserved());
        EXPECT_EQ(c.GetCount(), n / 2);
        c.RemoveAll();
        return double(c.GetWorkCount());
    };
    const double small = run(10000), large = run(100000);
    // Linear: ten times the records, about ten times the work, a few steps per record. A
    // walk started again after each removal, or a bucket scanned per insertion, does
    // thousands of steps per record.
    EXPECT_LT(large, 12 * small) << "10k: " << small << ", 100k: " << large;
    EXPECT_LT(large, 20.0 * 100000) << "steps per record";
}

// ---- The item pool -----------------------------------------------------------------------

// Items of a size no other item of these tests has, so that the pool's slabs of that size
// hold only what a test makes.
struct PooledItem : CSAObject {
    char m_pad[200] = {};
};
struct LargeItem : CSAObject {
    char m_pad[2000] = {};
};

TEST(ItemPool, ItemsOfAListLieSideBySideAndTheirMemoryServesTheNextList)
{
    const SAItemPoolStats before = SAGetItemPoolStats();
    auto makeList = [](std::vector<CSAObject *> &items) {
        for (int i = 0; i < 3000; ++i)
            items.push_back(new PooledItem);
    };
    // One after the other in memory, a slab's change aside (a few hundred items each).
    auto adjacent = [](const std::vector<CSAObject *> &items) {
        const std::ptrdiff_t stride = std::ptrdiff_t((sizeof(PooledItem) + 15) / 16 * 16);
        int n = 0;
        for (size_t i = 1; i < items.size(); ++i)
            if (reinterpret_cast<char *>(items[i]) - reinterpret_cast<char *>(items[i - 1]) == stride)
                ++n;
        return n;
    };
    std::vector<CSAObject *> first;
    makeList(first);
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems + 3000);
    EXPECT_GE(adjacent(first), 2990);
    const size_t slabsHeld = SAGetItemPoolStats().nSlabs;
    for (CSAObject *p : first)
        delete p;
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems);
    EXPECT_EQ(SAGetItemPoolStats().nSlabs, slabsHeld) << "the emptied slabs are kept";

    // The next list takes the same memory, again in order: no slab is added.
    std::vector<CSAObject *> second;
    makeList(second);
    EXPECT_EQ(SAGetItemPoolStats().nSlabs, slabsHeld);
    EXPECT_GE(adjacent(second), 2990);
    for (CSAObject *p : second)
        delete p;
}

TEST(ItemPool, ItemsDeletedOutOfOrderAreReusedAndLargeItemsStayOutside)
{
    const SAItemPoolStats before = SAGetItemPoolStats();
    std::vector<CSAObject *> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back(new PooledItem);
    // Every other item goes; new ones take exactly those places.
    std::vector<CSAObject *> gone;
    for (size_t i = 0; i < items.size(); i += 2) {
        gone.push_back(items[i]);
        delete items[i];
        items[i] = nullptr;
    }
    std::vector<CSAObject *> again;
    for (size_t i = 0; i < gone.size(); ++i)
        again.push_back(new PooledItem);
    std::sort(gone.begin(), gone.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(gone, again);
    for (CSAObject *p : again)
        delete p;
    for (CSAObject *p : items)
        delete p;
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems);

    CSAObject *pLarge = new LargeItem;
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems) << "items over 1 KB are allocated on their own";
    delete pLarge;
}

// Slabs are cut from chunks of 2 MB: the items of a large list lie in as few 2 MB stretches
// as their bytes need. The arena of threads other than the window's keeps 1 MB of empty
// slabs, so emptying a list there gives chunks back, and the next list takes new ones.
TEST(ItemPool, SlabsLieInChunksOfTwoMegabytesThatAreGivenBackWhenEmptied)
{
    constexpr int kItems = 25000;   // about 5.4 MB of items: more than two chunks
    delete new PooledItem;          // the pool's owner is this thread, not the one below
    std::thread other([] {
        const SAItemPoolStats before = SAGetItemPoolStats();
        for (int round = 0; round < 2; ++round) {
            std::vector<CSAObject *> items;
            for (int i = 0; i < kItems; ++i) {
                items.push_back(new PooledItem);
                items.back()->m_nNumber = i;
            }
            std::set<std::uintptr_t> chunks;
            for (CSAObject *p : items)
                chunks.insert(reinterpret_cast<std::uintptr_t>(p) >> 21);
            const size_t nBytes = size_t(kItems) * ((sizeof(PooledItem) + 15) / 16 * 16);
            EXPECT_LE(chunks.size(), nBytes / (2u << 20) + 2) << "round " << round;
            for (int i = 0; i < kItems; ++i)
                EXPECT_EQ(items[size_t(i)]->m_nNumber, i);
            for (CSAObject *p : items)
                delete p;
            const SAItemPoolStats after = SAGetItemPoolStats();
            EXPECT_EQ(after.nItems, before.nItems);
            EXPECT_LE(after.nSlabs, before.nSlabs + 4) << "at most 1 MB of empty slabs kept";
        }
    });
    other.join();
}

TEST(ItemPool, ItemsMadeOrDeletedOnAnotherThreadGoBackToThePool)
{
    const SAItemPoolStats before = SAGetItemPoolStats();
    std::vector<CSAObject *> mine;
    for (int i = 0; i < 500; ++i)
        mine.push_back(new PooledItem);
    CSAObject *pTheirs = nullptr;
    std::thread other([&mine, &pTheirs] {
        for (CSAObject *p : mine)
            delete p;                  // handed back to this thread's slabs
        pTheirs = new PooledItem;      // from the other threads' slabs
        pTheirs->m_nNumber = 41;
    });
    other.join();
    EXPECT_EQ(pTheirs->m_nNumber, 41);
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems + 1) << "the 500 are back, the other thread's one is out";
    delete pTheirs;
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems);
    // The places handed back serve new items.
    std::vector<CSAObject *> again;
    for (int i = 0; i < 500; ++i)
        again.push_back(new PooledItem);
    std::sort(mine.begin(), mine.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(mine, again);
    for (CSAObject *p : again)
        delete p;
}

TEST_F(ContainerStepsTest, AFilledContainerGivesEveryItemBackToThePool)
{
    const SAItemPoolStats before = SAGetItemPoolStats();
    std::vector<TestRecord> records;
    for (int i = 0; i < 10000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%06d", i % 9000);   // 1,000 names come twice
        records.push_back(Record(name, int16_t(i)));
    }
    QV3_RESULT block = vlt_test::ResultBlock(records);
    {
        RecordContainer c;
        c.FillFromRecords(&block);
        EXPECT_EQ(c.GetCount(), 9000);
        EXPECT_EQ(RecordItem::s_destroyed, 1000) << "each earlier item of a name that came twice";
        EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems + 9000);
        EXPECT_EQ(static_cast<RecordItem *>(c.FindByName("N000005"))->m_nValue, 9005) << "the later record";
    }
    EXPECT_EQ(RecordItem::s_destroyed, 10000);
    EXPECT_EQ(SAGetItemPoolStats().nItems, before.nItems);
}

TEST_F(ContainerStepsTest, AFilledContainerLaysItsItemsInReplyOrderAndItsEntriesByBucket)
{
    // The items lie in the order the records came, which is the order the list pane reads
    // them in (ForEachItemInReplyOrder), one item after the other; the map's entries lie by
    // the bucket their name walks in, so that the walk (bucket by bucket, newest first)
    // steps back one entry at a time instead of jumping a bucket's share of the list ahead.
    std::vector<TestRecord> records;
    for (int i = 0; i < 20000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "G%07d", (i * 7919) % 20000);
        records.push_back(Record(name, int16_t(i)));
    }
    QV3_RESULT block = vlt_test::ResultBlock(records);
    RecordContainer c;
    c.FillFromRecords(&block);
    ASSERT_EQ(c.GetCount(), 20000);
    std::vector<uintptr_t> entries, items;
    for (POSITION pos = c.GetStartPosition(); pos != NULL;) {
        entries.push_back(reinterpret_cast<uintptr_t>(pos));
        CString strKey;
        CObject *pValue = NULL;
        c.GetNextAssoc(pos, strKey, pValue);
    }
    std::vector<std::string> names;
    EXPECT_TRUE(c.ForEachItemInReplyOrder([&](const CString &strKey, CSAObject *pItem) {
        items.push_back(reinterpret_cast<uintptr_t>(pItem));
        names.push_back(strKey.GetString());
    }));
    ASSERT_EQ(names.size(), records.size());
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(names[i], records[i].name) << "the reply's order, record " << i;
    auto stepsBy = [](const std::vector<uintptr_t> &addresses, intptr_t stride) {
        int n = 0;
        for (size_t i = 1; i < addresses.size(); ++i)
            if (intptr_t(addresses[i] - addresses[i - 1]) == stride)
                ++n;
        return n;
    };
    const intptr_t itemStride = (sizeof(RecordItem) + 15) / 16 * 16;
    EXPECT_GE(stepsBy(items, itemStride), 19900) << "items lie side by side in reply order";
    const intptr_t entryStride = intptr_t(entries[1] - entries[0]);
    EXPECT_GE(stepsBy(entries, entryStride), 19900) << "entries of a bucket lie side by side";
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ItemPoolDeathTest, AnItemUsedAfterItWasDeletedIsReported)
{
    // The pool keeps the memory, but the sanitizer still sees it as no item's.
    EXPECT_DEATH(
        {
            CSAObject *p = new PooledItem;
            delete p;
            volatile int n = p->m_nNumber;
            (void)n;
        },
        "use-after-poison");
}
#endif

} // namespace
