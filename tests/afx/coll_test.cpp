#include "afxcoll.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using NameMap = CMap<CString, LPCSTR, CObject *, CObject *>;
using IntMap = CMapStringToPtr;

std::vector<std::string> walk(const NameMap &m)
{
    std::vector<std::string> keys;
    CString key;
    CObject *value = nullptr;
    for (POSITION pos = m.GetStartPosition(); pos;) {
        m.GetNextAssoc(pos, key, value);
        keys.push_back(key.str());
    }
    return keys;
}

struct Item : CObject {
    explicit Item(int v) : value(v) {}
    int value;
};

// Buckets (17 of them) of the names below, worked out by hand from h = h * 33 + signed byte:
// MAXPRIVS 0, M\xfcller 0, \xff 0, X 3, TALCONFIG 7, ENU 8, VLTADMIN 9, \xe9t\xe9 9 (10 if the
// bytes were taken unsigned), VLTRESERVED 13, A 14, R 14, and the 36-character name 16 (its
// hash wraps 32 bits).
TEST(CMap, WalkOrderIsBucketsInTurnNewestFirst)
{
    const char *names[] = {"VLTADMIN", "MAXPRIVS", "VLTRESERVED", "TALCONFIG", "ENU", "A", "R", "\xe9t\xe9",
                           "M\xfcller", "\xff", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "X"};
    NameMap m;
    Item items[12] = {Item(0), Item(1), Item(2), Item(3), Item(4), Item(5),
                      Item(6), Item(7), Item(8), Item(9), Item(10), Item(11)};
    for (int i = 0; i < 12; ++i)
        m.SetAt(names[i], &items[i]);
    EXPECT_EQ(m.GetCount(), 12);
    std::vector<std::string> expected = {"\xff", "M\xfcller", "MAXPRIVS", "X", "TALCONFIG", "ENU",
                                         "\xe9t\xe9", "VLTADMIN", "VLTRESERVED", "R", "A",
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
    EXPECT_EQ(walk(m), expected);
}

TEST(CMap, BucketHashUsesSignedBytesAndWraps)
{
    EXPECT_EQ(AfxHashKey("\xe9t\xe9"), 4294946054u);
    EXPECT_EQ(AfxHashKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 1716217676u);
    EXPECT_EQ(AfxHashKey(""), 0u);
    NameMap m;
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    EXPECT_EQ(m.BucketOf("\xe9t\xe9"), 9u);
}

TEST(CMap, ReplacingAKeyKeepsItsPlaceAndValueChanges)
{
    NameMap m;
    Item a(1), r(2), r2(3);
    m.SetAt("A", &a); // bucket 14
    m.SetAt("R", &r); // bucket 14, newer: walked first
    m.SetAt("A", &r2); // replaced: stays behind R
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_EQ(walk(m), (std::vector<std::string>{"R", "A"}));
    CObject *v = nullptr;
    ASSERT_TRUE(m.Lookup("A", v));
    EXPECT_EQ(v, &r2);
}

TEST(CMap, WalkMayRemoveTheEntryItJustReturned)
{
    NameMap m;
    Item it(0);
    const char *names[] = {"VLT$A", "keep1", "VLT$B", "*VLT$C", "keep2", "A", "R", "X", "VLT$D"};
    for (const char *n : names)
        m.SetAt(n, &it);
    std::vector<std::string> seen;
    CString key;
    CObject *value;
    for (POSITION pos = m.GetStartPosition(); pos;) {
        m.GetNextAssoc(pos, key, value);
        seen.push_back(key.str());
        if (key.Find("VLT$") >= 0) {
            EXPECT_TRUE(m.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), 9u) << "every entry was still visited";
    EXPECT_EQ(m.GetCount(), 5);
    for (const std::string &k : walk(m))
        EXPECT_EQ(k.find("VLT$"), std::string::npos) << k;
}

TEST(CMap, LookupRemoveAndIndexOperator)
{
    IntMap m;
    void *v = nullptr;
    EXPECT_FALSE(m.Lookup("missing", v));
    EXPECT_FALSE(m.RemoveKey("missing"));
    m["x"] = &m;
    ASSERT_TRUE(m.Lookup("x", v));
    EXPECT_EQ(v, &m);
    EXPECT_TRUE(m.Lookup("x", v));
    EXPECT_FALSE(m.Lookup("X", v)) << "keys are case-sensitive";
    EXPECT_EQ(m["new"], nullptr) << "operator[] adds a default value";
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_TRUE(m.RemoveKey("x"));
    EXPECT_FALSE(m.Lookup("x", v));
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMap, InitHashTableChangesTheBucketsOfAnEmptyMapOnly)
{
    CMapStringToString m;
    EXPECT_TRUE(m.InitHashTable(7));
    m.SetAt("A", "1"); // 65 % 7 = 2
    m.SetAt("B", "2"); // 66 % 7 = 3
    m.SetAt("H", "3"); // 72 % 7 = 2, newer than A
    std::vector<std::string> keys;
    CString k, v;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, k, v);
        keys.push_back(k.str());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"H", "A", "B"}));
    EXPECT_FALSE(m.InitHashTable(17)) << "a filled map keeps its table";
    EXPECT_EQ(m.GetHashTableSize(), 7u);
}

// Look-ups and the walk order held against a plain model of the buckets (newest first within
// a bucket, a replaced key keeping its place) through thousands of insertions, replacements
// and removals, so that removals from the side index never lose or misplace an entry.
TEST(CMap, LookupsAndWalkFollowAModelThroughInsertionsReplacementsAndRemovals)
{
    CMapStringToPtr m;
    std::vector<std::vector<std::pair<std::string, void *>>> buckets(17);
    auto bucketOf = [](const std::string &k) { return AfxHashKey(k.c_str()) % 17; };
    auto findIn = [&](const std::string &k) {
        auto &b = buckets[bucketOf(k)];
        return std::find_if(b.begin(), b.end(), [&](const auto &e) { return e.first == k; });
    };
    unsigned seed = 12345;
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int step = 0; step < 20000; ++step) {
        if (step == 7000)
            m.Reserve(m.GetCount() + 1200);   // room made midway changes neither order nor content
        const std::string key = "K" + std::to_string(next() % 1500);
        auto &b = buckets[bucketOf(key)];
        auto it = findIn(key);
        if (next() % 3 == 0) {
            EXPECT_EQ(bool(m.RemoveKey(key.c_str())), it != b.end()) << key;
            if (it != b.end())
                b.erase(it);
        } else {
            void *value = reinterpret_cast<void *>(uintptr_t(step + 1));
            // The three ways in: by text, by CString key, and the one-search find-or-add.
            if (step % 3 == 0) {
                m.SetAt(key.c_str(), value);
            } else if (step % 3 == 1) {
                m.SetAt<CString>(CString(key), value);
            } else {
                BOOL bAdded = FALSE;
                m.LookupOrAdd<CString>(CString(key), bAdded) = value;
                EXPECT_EQ(bool(bAdded), it == b.end()) << key;
            }
            if (it != b.end())
                it->second = value;
            else
                b.insert(b.begin(), {key, value});
        }
    }
    std::vector<std::pair<std::string, void *>> expected;
    for (const auto &b : buckets)
        expected.insert(expected.end(), b.begin(), b.end());
    ASSERT_EQ(m.GetCount(), int(expected.size()));
    std::vector<std::pair<std::string, void *>> walked;
    CString k;
    void *v = nullptr;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, k, v);
        walked.push_back({k.str(), v});
    }
    EXPECT_EQ(walked, expected);
    // The walk in memory order meets the same values, each once.
    std::vector<void *> inPlace, inWalk;
    m.ForEachValueInPlace([&inPlace](void *value) { inPlace.push_back(value); });
    for (const auto &e : expected)
        inWalk.push_back(e.second);
    std::sort(inPlace.begin(), inPlace.end());
    std::sort(inWalk.begin(), inWalk.end());
    EXPECT_EQ(inPlace, inWalk);
    for (int i = 0; i < 1500; ++i) {
        const std::string key = "K" + std::to_string(i);
        auto it = findIn(key);
        void *found = nullptr;
        ASSERT_EQ(bool(m.Lookup(key.c_str(), found)), it != buckets[bucketOf(key)].end()) << key;
        if (found) {
            EXPECT_EQ(found, it->second) << key;
        }
    }
}

TEST(CMap, HundredThousandEntriesFillAndEmptyInLinearWork)
{
    // The work is what the map counts itself (entries its index looked at, entries walked),
    // not the clock, so that a busy machine cannot fail the test.
    auto run = [](int n) {
        CMapStringToPtr m;
        for (int i = 0; i < n; ++i)
            m.SetAt(("OBJ" + std::to_string(i)).c_str(), nullptr);
        void *v;
        for (int i = 0; i < n; i += 7)
            EXPECT_TRUE(m.Lookup(("OBJ" + std::to_string(i)).c_str(), v));
        for (int i = 0; i < n; i += 2)
            m.RemoveKey(("OBJ" + std::to_string(i)).c_str());
        EXPECT_EQ(m.GetCount(), n / 2);
        CString key;
        int walked = 0;
        for (POSITION p = m.GetStartPosition(); p; ++walked)
            m.GetNextAssoc(p, key, v);
        EXPECT_EQ(walked, n / 2);
        return double(m.GetWorkCount());
    };
    const double small = run(10000), large = run(100000);
    // About 1.7 operations per entry: a few entries looked at each, whatever the size. A
    // scan of a bucket per insertion looks at thousands.
    EXPECT_LT(large, 12 * small) << "10k: " << small << ", 100k: " << large;
    EXPECT_LT(large, 10.0 * 100000) << "entries looked at per entry stored";
}

// Room set aside by Reserve is made entry by entry as keys come (and the rest when more
// room is asked for), and a large room's storage is kept for the next map of that size when
// its map goes. Whatever is made, and whichever storage a map gets, the map finds, replaces
// and removes every key as a map without room does, walks them in the same order, and
// destroys what it made (long keys, whose text lies outside the entry, would leak or be
// freed twice under the sanitizer otherwise).
TEST(CMap, ReservedRoomMadeOnUseKeepsEveryKeyAndIsReusedByTheNextMap)
{
    AfxMapBlockStore::Drop();
    const int n = 70000;   // a room of more than 4 MB: kept when its map goes
    auto keyOf = [](int i) {
        return (i % 2 ? "a name longer than a short string's room " : "K") + std::to_string(i);
    };
    struct Case {
        const char *what;
        int reserveFirst;     // Reserve before the keys (0: none)
        int reserveMidway;    // Reserve again after half the keys (0: none)
    };
    const Case cases[] = {
        {"no room", 0, 0},
        {"room for every key", n, 0},
        {"room for half, more room midway", n / 2, n + 100},
        {"room for more than every key", 2 * n, 0},
        {"room again for every key (the kept storage)", n, 0},
    };
    std::vector<std::string> expectedWalk;
    for (const Case &c : cases) {
        NameMap m;
        if (c.reserveFirst)
            m.Reserve(c.reserveFirst);
        Item *const replaced = reinterpret_cast<Item *>(uintptr_t(0x10));
        for (int i = 0; i < n; ++i) {
            if (i == n / 2 && c.reserveMidway)
                m.Reserve(c.reserveMidway);
            m.SetAt(keyOf(i).c_str(), reinterpret_cast<CObject *>(uintptr_t(i + 1) << 4));
        }
        for (int i = 0; i < n; i += 5)
            m.SetAt(keyOf(i).c_str(), replaced);
        for (int i = 1; i < n; i += 3)
            ASSERT_TRUE(m.RemoveKey(keyOf(i).c_str())) << c.what << " " << i;
        for (int i = n; i < n + 50; ++i)   // keys added after removals take removed entries
            m.SetAt(keyOf(i).c_str(), reinterpret_cast<CObject *>(uintptr_t(i + 1) << 4));
        int wrong = 0, stored = 0;
        for (int i = 0; i < n + 50; ++i) {
            CObject *v = nullptr;
            const bool found = m.Lookup(keyOf(i).c_str(), v);
            const bool removed = i < n && i % 3 == 1;
            CObject *want = i < n && i % 5 == 0 ? replaced : reinterpret_cast<CObject *>(uintptr_t(i + 1) << 4);
            if (found != !removed || (found && v != want))
                ++wrong;
            stored += !removed;
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(m.GetCount(), stored) << c.what;
        int inPlace = 0;
        m.ForEachValueInPlace([&inPlace](CObject *) { ++inPlace; });
        EXPECT_EQ(inPlace, stored) << c.what;
        // The walk order is the buckets' whatever room there was.
        const std::vector<std::string> keys = walk(m);
        if (expectedWalk.empty())
            expectedWalk = keys;
        EXPECT_EQ(keys, expectedWalk) << c.what;
        if (std::string(c.what).find("kept storage") != std::string::npos) {
            EXPECT_EQ(AfxMapBlockStore::KeptBytes(), 0u) << "the room took the storage kept from the map before";
        }
    }
    EXPECT_GE(AfxMapBlockStore::KeptBytes(), size_t(4) << 20) << "the last map's room is kept";
    AfxMapBlockStore::Drop();
    EXPECT_EQ(AfxMapBlockStore::KeptBytes(), 0u);
}

// The kept storage is handed out for a need of at least half its size and no more than its
// size; a large need that it does not suit frees it first, a small one leaves it kept.
TEST(CMap, KeptRoomStorageGoesToANeedOfItsSize)
{
    const size_t mb = size_t(1) << 20;
    struct Case {
        size_t kept, need;
        bool taken;
        size_t keptAfter;
    } cases[] = {
        {8 * mb, 8 * mb, true, 0},
        {8 * mb, 5 * mb, true, 0},
        {8 * mb, 4 * mb, true, 0},
        {10 * mb, 4 * mb + mb / 2, false, 0},   // less than half: freed, the need allocated
        {8 * mb, 4 * mb - 64, false, 8 * mb},  // a need under 4 MB leaves it kept
        {8 * mb, 9 * mb, false, 0},          // too small: freed
        {8 * mb, 1 * mb, false, 8 * mb},     // a small need leaves it kept
        {2 * mb, 2 * mb, false, 0},          // under 4 MB nothing is kept
    };
    for (const Case &c : cases) {
        AfxMapBlockStore::Drop();
        size_t got = 0;
        void *p = AfxMapBlockStore::Take(c.kept, 64, &got);
        std::memset(p, 0x5a, c.kept);
        AfxMapBlockStore::Give(p, got, 64);
        void *q = AfxMapBlockStore::Take(c.need, 64, &got);
        if (c.taken) {
            EXPECT_EQ(q, p) << c.kept << " " << c.need;   // (a need not served so may still get the freed memory)
        }
        EXPECT_EQ(got, c.taken ? c.kept : c.need) << c.kept << " " << c.need;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
        std::memset(q, 0, c.need);
        EXPECT_EQ(AfxMapBlockStore::KeptBytes(), c.keptAfter) << c.kept << " " << c.need;
        AfxMapBlockStore::Give(q, got, 64);
    }
    AfxMapBlockStore::Drop();
}

TEST(CObjectRtti, KindOfAndCreation)
{
    EXPECT_TRUE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    Item i(0);
    EXPECT_TRUE(i.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

class Derived : public CObject {
    DECLARE_DYNCREATE(Derived)
public:
    int tag = 7;
};
IMPLEMENT_DYNCREATE(Derived, CObject)

TEST(CObjectRtti, DynCreateMakesTheClass)
{
    CObject *o = RUNTIME_CLASS(Derived)->CreateObject();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(Derived)));
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "Derived");
    EXPECT_EQ(static_cast<Derived *>(o)->tag, 7);
    delete o;
}

TEST(CArrays, StringArrayOperations)
{
    CStringArray a;
    EXPECT_EQ(a.Add("one"), 0);
    EXPECT_EQ(a.Add("three"), 1);
    a.InsertAt(1, "two");
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[1], "two");
    a.RemoveAt(0);
    EXPECT_EQ(a.GetAt(0), "two");
    a.SetAtGrow(4, "five");
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[3], "");
    EXPECT_THROW(a.GetAt(5), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(4, 2), std::out_of_range);
    EXPECT_EQ(a.GetUpperBound(), 4);
}

TEST(CLists, InsertWalkAndRemove)
{
    CObList l;
    Item a(1), b(2), c(3);
    l.AddTail(&b);
    l.AddHead(&a);
    POSITION pc = l.AddTail(&c);
    EXPECT_EQ(l.GetCount(), 3);
    std::vector<int> seen;
    for (POSITION p = l.GetHeadPosition(); p;)
        seen.push_back(static_cast<Item *>(l.GetNext(p))->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.Find(&b), l.FindIndex(1));
    l.RemoveAt(l.Find(&b));
    EXPECT_EQ(l.GetTail(), &c);
    l.InsertBefore(pc, &b);
    EXPECT_EQ(l.GetAt(l.FindIndex(1)), &b);
    EXPECT_EQ(l.RemoveHead(), &a);
    EXPECT_EQ(l.RemoveTail(), &c);
    EXPECT_EQ(l.GetCount(), 1);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_THROW(l.GetHead(), std::logic_error);
}

} // namespace
