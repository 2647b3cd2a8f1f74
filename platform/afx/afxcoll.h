// CObject with run-time class records, and the collections of the framework layer:
// CMap (hash map with the framework's bucket order), CArray, CList and their named forms.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

#include <cstring>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class CObject;

// ---------------------------------------------------------------------------------------
// Run-time class records: the class name, the base class and, for classes the framework
// creates itself, a factory.
struct CRuntimeClass {
    const char *m_lpszClassName;
    CObject *(*m_pfnCreateObject)();
    const CRuntimeClass *m_pBaseClass;

    // A new object of the class, or NULL when the class cannot be created dynamically.
    CObject *CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass *base) const
    {
        for (const CRuntimeClass *c = this; c; c = c->m_pBaseClass)
            if (c == base)
                return true;
        return false;
    }
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                                                                   \
public:                                                                                        \
    static const CRuntimeClass class##cls;                                                     \
    const CRuntimeClass *GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls)                                                                 \
    DECLARE_DYNAMIC(cls)                                                                       \
    static CObject *CreateObject();

#define IMPLEMENT_DYNAMIC(cls, base)                                                           \
    const CRuntimeClass cls::class##cls = {#cls, nullptr, RUNTIME_CLASS(base)};                \
    const CRuntimeClass *cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNCREATE(cls, base)                                                         \
    CObject *cls::CreateObject() { return new cls; }                                           \
    const CRuntimeClass cls::class##cls = {#cls, &cls::CreateObject, RUNTIME_CLASS(base)};     \
    const CRuntimeClass *cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

// Root of the framework's object classes: deleted through its virtual destructor; not
// copyable (derived classes copy their fields themselves where they need to).
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass *GetRuntimeClass() const { return &classCObject; }
    bool IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject &) = delete;
    CObject &operator=(const CObject &) = delete;
};

inline const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

// ---------------------------------------------------------------------------------------
// Bucket hash of a map key. Text keys: h = h * 33 + c over the characters taken as signed
// bytes, in 32-bit arithmetic; the bucket is h mod the table size (unsigned).
inline UINT AfxHashKey(const char *key)
{
    UINT h = 0;
    if (key)
        for (; *key; ++key)
            h = h * 33u + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key)));
    return h;
}
inline UINT AfxHashKey(const CString &key) { return AfxHashKey(key.GetString()); }
template <typename T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
inline UINT AfxHashKey(T key)
{
    return static_cast<UINT>(static_cast<uintptr_t>(key) >> 4);
}
template <typename T>
inline UINT AfxHashKey(T *key)
{
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
}

// The storage of the large blocks of entries that maps set aside (CMap::Reserve), kept
// for the next block of about that size when a map lets one go: a list of a million objects
// shown again makes its map as the one before it is deleted, and a block of that size taken
// afresh from the system is written page by page for the first time (a fault and a cleared
// page each: for 80 MB more than the rest of the list's work), while the block just let go
// is as large and already in memory. One block is kept, the last one let go; a block is
// taken for a need of at least half its size, else it is freed and the need is allocated.
// Blocks under 4 MB are not kept (they come and go through the heap cheaply). Any thread.
class AfxMapBlockStore {
public:
    static constexpr size_t kKeptFrom = size_t(4) << 20;

    // Storage of at least nBytes, aligned to nAlign; *pGot is its size (more when a kept
    // block larger than nBytes is handed out).
    static void *Take(size_t nBytes, size_t nAlign, size_t *pGot)
    {
        Kept stale;
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Kept &k = Block();
            if (k.p && k.nAlign == nAlign && k.nBytes >= nBytes && k.nBytes / 2 <= nBytes) {
                *pGot = k.nBytes;
                return std::exchange(k, Kept{}).p;
            }
            if (nBytes >= kKeptFrom)
                stale = std::exchange(k, Kept{});   // not of this size: the heap may use it for this one
        }
        Free(stale);
        *pGot = nBytes;
        return ::operator new(nBytes, std::align_val_t(nAlign));
    }

    // Storage Take handed out, let go: kept (in place of the block kept before) or freed.
    static void Give(void *p, size_t nBytes, size_t nAlign)
    {
        Kept stale{p, nBytes, nAlign};
        if (p && nBytes >= kKeptFrom) {
            std::lock_guard<std::mutex> lock(Mutex());
            std::swap(Block(), stale);
        }
        Free(stale);
    }

    // The kept block goes back to the heap (for measurements that start from a clean slate,
    // and for a process that wants its memory back).
    static void Drop()
    {
        Kept k;
        {
            std::lock_guard<std::mutex> lock(Mutex());
            k = std::exchange(Block(), Kept{});
        }
        Free(k);
    }

    // The size of the kept block (0 when none is kept).
    static size_t KeptBytes()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Block().nBytes;
    }

private:
    struct Kept {
        void *p = nullptr;
        size_t nBytes = 0;
        size_t nAlign = 0;
    };
    static std::mutex &Mutex()
    {
        static std::mutex m;
        return m;
    }
    static Kept &Block()
    {
        static Kept k;
        return k;
    }
    static void Free(const Kept &k)
    {
        if (k.p)
            ::operator delete(k.p, std::align_val_t(k.nAlign));
    }
};

// Keys of the side index: a key is looked up through a view of it, so that a look-up by
// LPCSTR needs no CString made. Views of text keys are their bytes.
template <typename KEY>
struct CMapKeyView {
    using View = KEY;
    template <typename A>
    static View Of(const A &a) { return View(a); }
    static size_t Hash(const View &v) { return std::hash<View>()(v); }
};
template <>
struct CMapKeyView<CString> {
    using View = std::string_view;
    static View Of(const CString &k) { return k.str(); }
    static View Of(const char *p) { return p ? View(p) : View(); }
    static size_t Hash(View v) { return std::hash<View>()(v); }
};

// CMap: a hash map whose walk order is the framework's: buckets 0 to size-1 in turn, and
// within a bucket the most recently added entry first. Replacing the value of a key keeps
// the entry where it is. A walk (GetStartPosition/GetNextAssoc) may remove the entry it
// has just returned. Look-ups go through a side index (open addressing over the entries,
// each slot holding its entry's hash, so that a probe reads another entry only when the
// hashes agree), so neither look-ups nor insertions depend on how long a bucket has grown.
// The entries are kept in blocks, so that a hundred thousand of them lie together.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    using Keys = CMapKeyView<KEY>;
    using View = typename Keys::View;

    struct alignas(64) CAssoc {   // one cache line each (a text key and a pointer value)
        CAssoc *pNext = nullptr;
        CAssoc *pPrev = nullptr;
        UINT nBucket = 0;
        bool bStored = false;   // in the map (not on the free list)
        KEY key{};
        VALUE value{};
    };
    struct CSlot {
        CAssoc *pAssoc;
        size_t nHash;
    };
    // A block of entries. Blocks are made whole (every entry constructed), except the block
    // of the bucket rooms (Reserve): its entries are constructed as the rooms hand them out
    // (each room's entries from its start up to its next free one), so that entries never
    // used are never written, and the rest when the rooms are given up (spillBucketRooms).
    struct CBlock {
        CAssoc *pEntries;
        size_t nEntries;
        size_t nBytes;    // the block's storage (AfxMapBlockStore)
        bool bRooms;      // the bucket rooms' block, constructed room by room
    };
    // Keys given as KEY where the argument type differs (a CString key of a map taking
    // LPCSTR): looked up through their view directly, without a KEY made from the text.
    template <class K>
    static constexpr bool kOwnKeyArg = !std::is_same_v<K, std::remove_cvref_t<ARG_KEY>>;

public:
    explicit CMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
        m_buckets.assign(m_nHashTableSize, nullptr);
    }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return int(m_nCount); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the number of buckets. Only an empty map changes its table; on a filled map the
    // call is refused (FALSE), because the walk order of the stored entries would be lost.
    BOOL InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        (void)bAllocNow;
        if (!IsEmpty() || nHashSize == 0)
            return FALSE;
        m_nHashTableSize = nHashSize;
        m_buckets.assign(m_nHashTableSize, nullptr);
        spillBucketRooms();
        return TRUE;
    }

    // Makes room for nCount entries in all: adding entries up to that number neither
    // rebuilds the side index nor allocates entries one block at a time. The new entries
    // are set aside bucket by bucket (a room of the block per bucket, with a margin), so
    // that the entries of one bucket lie together and a walk reads them in order. The walk
    // order is not touched.
    void Reserve(INT_PTR nCount)
    {
        if (nCount <= 0)
            return;
        const size_t n = size_t(nCount);
        if (n * 2 > m_slots.size())
            rebuild(n * 2);
        if (n <= m_nCount + m_nFree)
            return;
        const size_t nNeeded = n - m_nCount - m_nFree;
        const size_t nBuckets = m_nHashTableSize;
        const size_t nRoom = (nNeeded + nNeeded / 4) / nBuckets + 8;   // names spread unevenly
        spillBucketRooms();
        const size_t nEntries = nRoom * nBuckets;
        size_t nBytes = 0;
        CAssoc *block =
            static_cast<CAssoc *>(AfxMapBlockStore::Take(nEntries * sizeof(CAssoc), alignof(CAssoc), &nBytes));
        m_blocks.push_back(CBlock{block, nEntries, nBytes, true});
        m_nFree += nEntries;
        m_bucketRooms.resize(nBuckets);
        for (size_t b = 0; b < nBuckets; ++b)
            m_bucketRooms[b] = CRoom{block + b * nRoom, block + b * nRoom, block + (b + 1) * nRoom};
    }

    BOOL Lookup(ARG_KEY key, VALUE &rValue) const { return lookupView(Keys::Of(key), rValue); }
    template <class K = KEY, std::enable_if_t<kOwnKeyArg<K>, int> = 0>
    BOOL Lookup(const std::type_identity_t<K> &key, VALUE &rValue) const
    {
        return lookupView(Keys::Of(key), rValue);
    }

    // The value of the key; a new entry with a default value when the key is not stored.
    VALUE &operator[](ARG_KEY key)
    {
        BOOL bAdded = FALSE;
        return LookupOrAdd(key, bAdded);
    }

    // The value stored under the key; when none is, a new entry with a default value is
    // added first (bAdded TRUE), in one search of the index.
    VALUE &LookupOrAdd(ARG_KEY key, BOOL &bAdded)
    {
        return lookupOrAdd(Keys::Of(key), [&key] { return KEY(key); }, bAdded);
    }
    template <class K = KEY, std::enable_if_t<kOwnKeyArg<K>, int> = 0>
    VALUE &LookupOrAdd(const std::type_identity_t<K> &key, BOOL &bAdded)
    {
        return lookupOrAdd(Keys::Of(key), [&key] { return KEY(key); }, bAdded);
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    template <class K = KEY, std::enable_if_t<kOwnKeyArg<K>, int> = 0>
    void SetAt(const std::type_identity_t<K> &key, ARG_VALUE newValue)
    {
        BOOL bAdded = FALSE;
        LookupOrAdd<K>(key, bAdded) = newValue;
    }

    BOOL RemoveKey(ARG_KEY key) { return removeView(Keys::Of(key)); }
    template <class K = KEY, std::enable_if_t<kOwnKeyArg<K>, int> = 0>
    BOOL RemoveKey(const std::type_identity_t<K> &key)
    {
        return removeView(Keys::Of(key));
    }

    // ---- Adding many entries at once ----------------------------------------------------
    //
    // AddUnindexed adds an entry as SetAt adds a new key (linked into its bucket at once, so
    // the walk order is that of adding one by one), but leaves it out of the side index, and
    // does not look for the key. IndexAdded then puts the entries so added into the index in
    // the order they were added; an entry whose key was stored already (before, or by an
    // earlier AddUnindexed) is dropped again, and its value replaces the stored one, as
    // SetAt would have done: replaced(the value replaced, the value replacing it) is called
    // for each. In between the map must not be used otherwise (look-ups do not find the
    // entries yet). The index is looked up for many keys at once, a few slots ahead of the
    // one at hand, so that its memory is read in parallel rather than one miss at a time.
    template <class K = KEY, std::enable_if_t<kOwnKeyArg<K>, int> = 0>
    void AddUnindexed(const std::type_identity_t<K> &key, ARG_VALUE value)
    {
        addUnindexed(Keys::Hash(Keys::Of(key)), KEY(key))->value = value;
    }
    void AddUnindexed(ARG_KEY key, ARG_VALUE value) { addUnindexed(Keys::Hash(Keys::Of(key)), KEY(key))->value = value; }

    template <class Replaced>
    void IndexAdded(Replaced replaced)
    {
        std::vector<CSlot> added;
        added.swap(m_unindexed);
        if (added.empty())
            return;
        if (m_nCount * 2 > m_slots.size())
            rebuild(m_nCount * 2);
        constexpr size_t kAhead = 8;
        const size_t n = added.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(&m_slots[home(added[i + kAhead].nHash)], 1);
            CAssoc *a = added[i].pAssoc;
            size_t slot = 0;
            if (CAssoc *stored = find(Keys::Of(a->key), added[i].nHash, &slot)) {
                VALUE earlier = stored->value;
                stored->value = a->value;
                unlink(a);
                release(a);
                dropAddedOrder();
                replaced(earlier, stored->value);
            } else {
                m_slots[slot] = added[i];
            }
        }
    }

    void RemoveAll()
    {
        m_added.clear();
        m_bAddedOrder = true;
        m_bAddedHoles = false;
        m_unindexed.clear();
        freeBlocks();
        m_bucketRooms.clear();
        m_buckets.assign(m_nHashTableSize, nullptr);
        m_slots.clear();
        m_pFree = nullptr;
        m_nCount = 0;
        m_nFree = 0;
        m_nNextBlock = 0;
    }

    POSITION GetStartPosition() const { return toPos(firstFrom(0)); }

    void GetNextAssoc(POSITION &rNextPosition, KEY &rKey, VALUE &rValue) const
    {
        CAssoc *a = reinterpret_cast<CAssoc *>(rNextPosition);
        if (!a)
            throw std::logic_error("CMap::GetNextAssoc past the end of the walk");
        ++m_nWork;
        rKey = a->key;
        rValue = a->value;
        rNextPosition = toPos(a->pNext ? a->pNext : firstFrom(a->nBucket + 1));
    }

    // Calls fn(value) for every entry in the order the entries lie in memory, which is not
    // the walk order: for work on every value where the order does not matter (releasing
    // them), since it reads the entries one after the other. fn must not change the map.
    template <class Fn>
    void ForEachValueInPlace(Fn fn) const
    {
        auto visit = [this, &fn](const CAssoc *a, const CAssoc *end) {
            for (; a != end; ++a)
                if (a->bStored) {
                    ++m_nWork;
                    fn(a->value);
                }
        };
        for (const CBlock &block : m_blocks) {
            if (!block.bRooms) {
                visit(block.pEntries, block.pEntries + block.nEntries);
                continue;
            }
            for (const CRoom &room : m_bucketRooms)   // the rooms lie in the block in bucket order
                visit(room.pBegin, room.pNext);
        }
    }

    // Calls fn(key, value) for every entry in the order the entries were added, when every
    // entry of the map was added through AddUnindexed (the map filled in one go, entries
    // removed since then left out); returns FALSE without calling fn otherwise (an entry
    // added another way, or one whose key was stored already). For work that wants the
    // order the entries came in (a list that came sorted), not the walk order.
    template <class Fn>
    BOOL ForEachInAddedOrder(Fn fn) const
    {
        if (!m_bAddedOrder)
            return FALSE;
        for (const CAssoc *a : m_added)
            if (a->bStored) {
                ++m_nWork;
                fn(a->key, a->value);
            }
        return TRUE;
    }

    // The bucket a key falls into (exposed for tests of the walk order).
    UINT BucketOf(ARG_KEY key) const { return AfxHashKey(KEY(key)) % m_nHashTableSize; }

    // Entries the side index looked at (look-ups, insertions, removals) and entries walked,
    // since the map was made: what the tests hold against the number of entries.
    unsigned long long GetWorkCount() const { return m_nWork; }

private:
    // The side index: a power-of-two table of entries, linear probing from the slot that
    // the key's mixed hash picks.
    size_t home(size_t h) const { return size_t((uint64_t(h) * 0x9E3779B97F4A7C15ull) >> m_nShift); }

    // The entry of the view, or NULL; *pSlot is its slot, or the empty slot where the
    // search ended (where an entry of that key would go).
    CAssoc *find(const View &v, size_t h, size_t *pSlot = nullptr) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = home(h);; i = (i + 1) & mask) {
            ++m_nWork;
            const CSlot &slot = m_slots[i];
            if (!slot.pAssoc || (slot.nHash == h && Keys::Of(slot.pAssoc->key) == v)) {
                if (pSlot)
                    *pSlot = i;
                return slot.pAssoc;
            }
        }
    }

    BOOL lookupView(const View &v, VALUE &rValue) const
    {
        const CAssoc *a = find(v, Keys::Hash(v));
        if (!a)
            return FALSE;
        rValue = a->value;
        return TRUE;
    }

    template <class MakeKey>
    VALUE &lookupOrAdd(const View &v, MakeKey makeKey, BOOL &bAdded)
    {
        const size_t h = Keys::Hash(v);
        if ((m_nCount + 1) * 2 > m_slots.size())
            rebuild(m_slots.empty() ? 16 : m_slots.size() * 2);
        size_t slot = 0;
        if (CAssoc *a = find(v, h, &slot)) {
            bAdded = FALSE;
            return a->value;
        }
        bAdded = TRUE;
        dropAddedOrder();
        return insertAt(slot, makeKey(), h)->value;
    }

    BOOL removeView(const View &v)
    {
        size_t slot = 0;
        CAssoc *a = find(v, Keys::Hash(v), &slot);
        if (!a)
            return FALSE;
        eraseSlot(slot);
        unlink(a);
        release(a);
        m_bAddedHoles = true;   // its entry may be taken again: no entry is added to the order after this
        return TRUE;
    }

    void place(const CSlot &entry)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = home(entry.nHash);
        while (m_slots[i].pAssoc) {
            ++m_nWork;
            i = (i + 1) & mask;
        }
        m_slots[i] = entry;
    }

    // An index of nSlots slots (rounded up to a power of two, at least 16) over the entries.
    void rebuild(size_t nSlots)
    {
        size_t size = 16;
        while (size < nSlots)
            size *= 2;
        m_nShift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --m_nShift;
        std::vector<CSlot> old(size, CSlot{nullptr, 0});
        old.swap(m_slots);
        for (const CSlot &entry : old)
            if (entry.pAssoc)
                place(entry);
    }

    // Backward-shift removal: the entries after the slot move up so that no probe stops short.
    void eraseSlot(size_t i)
    {
        const size_t mask = m_slots.size() - 1;
        m_slots[i] = CSlot{nullptr, 0};
        for (size_t j = (i + 1) & mask; m_slots[j].pAssoc; j = (j + 1) & mask) {
            ++m_nWork;
            const size_t k = home(m_slots[j].nHash);
            // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
            const bool stays = (i <= j) ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) {
                m_slots[i] = m_slots[j];
                m_slots[j] = CSlot{nullptr, 0};
                i = j;
            }
        }
    }

    // A block of n free entries, put on the free list so that they are taken in address order.
    void addBlock(size_t n)
    {
        size_t nBytes = 0;
        CAssoc *block = static_cast<CAssoc *>(AfxMapBlockStore::Take(n * sizeof(CAssoc), alignof(CAssoc), &nBytes));
        std::uninitialized_value_construct_n(block, n);
        m_blocks.push_back(CBlock{block, n, nBytes, false});
        m_nFree += n;
        for (size_t i = n; i-- > 0;) {
            block[i].pNext = m_pFree;
            m_pFree = &block[i];
        }
    }

    // The entries still set aside per bucket are made and go onto the free list; the rooms'
    // block is then a whole block like the others.
    void spillBucketRooms()
    {
        for (CRoom &room : m_bucketRooms)
            while (room.pNext != room.pEnd) {
                CAssoc *a = new (room.pNext++) CAssoc;
                a->pNext = m_pFree;
                m_pFree = a;
            }
        for (CBlock &block : m_blocks)
            block.bRooms = false;
        m_bucketRooms.clear();
    }

    // Every entry made is destroyed and the blocks' storage let go.
    void freeBlocks()
    {
        for (CBlock &block : m_blocks) {
            if (block.bRooms) {
                for (CRoom &room : m_bucketRooms)
                    std::destroy(room.pBegin, room.pNext);
            } else {
                std::destroy_n(block.pEntries, block.nEntries);
            }
            AfxMapBlockStore::Give(block.pEntries, block.nBytes, alignof(CAssoc));
        }
        m_blocks.clear();
    }

    // A free entry for a key of the bucket: the next one of the bucket's room when it has
    // one left (the one after it is fetched ahead for the bucket's next key).
    CAssoc *allocate(UINT nBucket)
    {
        if (nBucket < m_bucketRooms.size() && m_bucketRooms[nBucket].pNext != m_bucketRooms[nBucket].pEnd) {
            CAssoc *a = new (m_bucketRooms[nBucket].pNext++) CAssoc;
            __builtin_prefetch(m_bucketRooms[nBucket].pNext, 1);
            --m_nFree;
            a->pNext = a->pPrev = nullptr;
            a->bStored = true;
            return a;
        }
        if (!m_pFree) {
            // Blocks grow with the map (from the block size given), up to 4096 entries.
            size_t n = std::max<size_t>(size_t(m_nBlockSize), std::min<size_t>(m_nNextBlock, 4096));
            m_nNextBlock = n * 2;
            addBlock(n);
        }
        CAssoc *a = m_pFree;
        m_pFree = a->pNext;
        --m_nFree;
        a->pNext = a->pPrev = nullptr;
        a->bStored = true;
        return a;
    }

    void release(CAssoc *a)
    {
        a->key = KEY{};
        a->value = VALUE{};
        a->bStored = false;
        a->pPrev = nullptr;
        a->pNext = m_pFree;
        m_pFree = a;
        ++m_nFree;
        --m_nCount;
    }

    // A new entry of the key in the empty slot that the search for it ended on.
    CAssoc *insertAt(size_t slot, KEY &&k, size_t h)
    {
        CAssoc *a = link(std::move(k));
        m_slots[slot] = CSlot{a, h};
        return a;
    }

    CAssoc *addUnindexed(size_t h, KEY &&k)
    {
        if (m_unindexed.capacity() == 0)
            m_unindexed.reserve(std::max<size_t>(16, m_nFree));
        if (m_bAddedHoles)
            dropAddedOrder();
        CAssoc *a = link(std::move(k));
        m_unindexed.push_back(CSlot{a, h});
        if (m_bAddedOrder) {
            if (m_added.capacity() == 0)
                m_added.reserve(m_unindexed.capacity());
            m_added.push_back(a);
        }
        return a;
    }

    // A new entry of the key at the head of its bucket (not yet in the index).
    CAssoc *link(KEY &&k)
    {
        const UINT nBucket = AfxHashKey(k) % m_nHashTableSize;
        CAssoc *a = allocate(nBucket);
        a->key = std::move(k);
        a->nBucket = nBucket;
        ++m_nCount;
        CAssoc *&head = m_buckets[a->nBucket];
        a->pNext = head;
        if (head)
            head->pPrev = a;
        head = a;
        return a;
    }

    void unlink(CAssoc *a)
    {
        if (a->pPrev)
            a->pPrev->pNext = a->pNext;
        else
            m_buckets[a->nBucket] = a->pNext;
        if (a->pNext)
            a->pNext->pPrev = a->pPrev;
    }

    CAssoc *firstFrom(UINT bucket) const
    {
        for (UINT b = bucket; b < m_nHashTableSize; ++b)
            if (m_buckets[b])
                return m_buckets[b];
        return nullptr;
    }

    static POSITION toPos(CAssoc *a) { return reinterpret_cast<POSITION>(a); }

    void dropAddedOrder()
    {
        m_bAddedOrder = false;
        std::vector<CAssoc *>().swap(m_added);
    }

    UINT m_nHashTableSize = 17;
    int m_nBlockSize;
    std::vector<CAssoc *> m_buckets;
    std::vector<CSlot> m_slots;                     // the side index
    std::vector<CSlot> m_unindexed;                 // entries AddUnindexed added, in order
    struct CRoom {
        CAssoc *pBegin;   // the room's first entry
        CAssoc *pNext;    // its next free one: those before it are made
        CAssoc *pEnd;
    };
    std::vector<CRoom> m_bucketRooms;               // per bucket: free entries set aside (Reserve)
    unsigned m_nShift = 64;
    size_t m_nCount = 0;
    std::vector<CBlock> m_blocks;
    size_t m_nNextBlock = 0;
    CAssoc *m_pFree = nullptr;
    size_t m_nFree = 0;                             // entries on the free list
    mutable unsigned long long m_nWork = 0;
    // The entries in the order AddUnindexed added them (ForEachInAddedOrder), while every
    // entry came that way; removed entries stay in it (no longer stored) until an entry is
    // added after a removal, which could take a removed entry's place.
    std::vector<CAssoc *> m_added;
    bool m_bAddedOrder = true;
    bool m_bAddedHoles = false;
};

class CMapStringToOb : public CMap<CString, LPCSTR, CObject *, CObject *> {
public:
    using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCSTR, void *, void *> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void *, void *, void *, void *> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void *, void *> {
public:
    using CMap::CMap;
};

// ---------------------------------------------------------------------------------------
// CArray: a growable array. Indexes outside the array throw std::out_of_range.
template <class TYPE, class ARG_TYPE = const TYPE &>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return INT_PTR(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        (void)nGrowBy;
        m_data.resize(size_t(nNewSize < 0 ? 0 : nNewSize));
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    const TYPE &GetAt(INT_PTR i) const { return m_data.at(size_t(check(i))); }
    TYPE &ElementAt(INT_PTR i) { return m_data.at(size_t(check(i))); }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_data.at(size_t(check(i))) = v; }
    const TYPE &operator[](INT_PTR i) const { return GetAt(i); }
    TYPE &operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE *GetData() const { return m_data.data(); }
    TYPE *GetData() { return m_data.data(); }

    INT_PTR Add(ARG_TYPE v)
    {
        m_data.push_back(v);
        return GetUpperBound();
    }
    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        check(i);
        if (size_t(i) >= m_data.size())
            m_data.resize(size_t(i) + 1);
        m_data[size_t(i)] = v;
    }
    INT_PTR Append(const CArray &src)
    {
        INT_PTR old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return old;
    }
    void Copy(const CArray &src) { m_data = src.m_data; }
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1)
    {
        check(i);
        if (size_t(i) > m_data.size())
            m_data.resize(size_t(i));
        m_data.insert(m_data.begin() + i, size_t(count < 0 ? 0 : count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (i < 0 || count < 0 || size_t(i + count) > m_data.size())
            throw std::out_of_range("CArray::RemoveAt outside the array");
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    static INT_PTR check(INT_PTR i)
    {
        if (i < 0)
            throw std::out_of_range("CArray index below 0");
        return i;
    }
    std::vector<TYPE> m_data;
};

class CStringArray : public CArray<CString, const CString &> {};
class CPtrArray : public CArray<void *, void *> {};
class CObArray : public CArray<CObject *, CObject *> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};

// ---------------------------------------------------------------------------------------
// CList: a doubly linked list walked with POSITIONs. Removing the element at a position
// invalidates only that position.
template <class TYPE, class ARG_TYPE = const TYPE &>
class CList : public CObject {
    struct CNode {
        CNode *pNext = nullptr;
        CNode *pPrev = nullptr;
        TYPE data{};
    };

public:
    CList() = default;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    TYPE &GetHead() { return need(m_pHead)->data; }
    const TYPE &GetHead() const { return need(m_pHead)->data; }
    TYPE &GetTail() { return need(m_pTail)->data; }
    const TYPE &GetTail() const { return need(m_pTail)->data; }

    POSITION AddHead(ARG_TYPE v) { return InsertBefore(pos(m_pHead), v); }
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(pos(m_pTail), v); }
    TYPE RemoveHead()
    {
        TYPE v = GetHead();
        RemoveAt(pos(m_pHead));
        return v;
    }
    TYPE RemoveTail()
    {
        TYPE v = GetTail();
        RemoveAt(pos(m_pTail));
        return v;
    }
    void RemoveAll()
    {
        for (CNode *n = m_pHead; n;) {
            CNode *next = n->pNext;
            delete n;
            n = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return pos(m_pHead); }
    POSITION GetTailPosition() const { return pos(m_pTail); }
    TYPE &GetNext(POSITION &p)
    {
        CNode *n = need(node(p));
        p = pos(n->pNext);
        return n->data;
    }
    const TYPE &GetNext(POSITION &p) const
    {
        CNode *n = need(node(p));
        p = pos(n->pNext);
        return n->data;
    }
    TYPE &GetPrev(POSITION &p)
    {
        CNode *n = need(node(p));
        p = pos(n->pPrev);
        return n->data;
    }
    TYPE &GetAt(POSITION p) { return need(node(p))->data; }
    const TYPE &GetAt(POSITION p) const { return need(node(p))->data; }
    void SetAt(POSITION p, ARG_TYPE v) { need(node(p))->data = v; }

    POSITION InsertBefore(POSITION p, ARG_TYPE v)
    {
        CNode *at = node(p);
        CNode *n = new CNode;
        n->data = v;
        if (!at) { // an empty list, or before the head
            n->pNext = m_pHead;
            if (m_pHead)
                m_pHead->pPrev = n;
            else
                m_pTail = n;
            m_pHead = n;
        } else {
            n->pNext = at;
            n->pPrev = at->pPrev;
            if (at->pPrev)
                at->pPrev->pNext = n;
            else
                m_pHead = n;
            at->pPrev = n;
        }
        ++m_nCount;
        return pos(n);
    }
    POSITION InsertAfter(POSITION p, ARG_TYPE v)
    {
        CNode *at = node(p);
        if (!at)
            return InsertBeforeTailEnd(v);
        CNode *n = new CNode;
        n->data = v;
        n->pPrev = at;
        n->pNext = at->pNext;
        if (at->pNext)
            at->pNext->pPrev = n;
        else
            m_pTail = n;
        at->pNext = n;
        ++m_nCount;
        return pos(n);
    }
    void RemoveAt(POSITION p)
    {
        CNode *n = need(node(p));
        if (n->pPrev)
            n->pPrev->pNext = n->pNext;
        else
            m_pHead = n->pNext;
        if (n->pNext)
            n->pNext->pPrev = n->pPrev;
        else
            m_pTail = n->pPrev;
        delete n;
        --m_nCount;
    }

    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const
    {
        CNode *n = startAfter ? node(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext)
            if (n->data == v)
                return pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        CNode *n = m_pHead;
        while (index-- > 0)
            n = n->pNext;
        return pos(n);
    }

private:
    POSITION InsertBeforeTailEnd(ARG_TYPE v)
    {
        // InsertAfter(NULL): an empty list, or after the tail.
        CNode *n = new CNode;
        n->data = v;
        n->pPrev = m_pTail;
        if (m_pTail)
            m_pTail->pNext = n;
        else
            m_pHead = n;
        m_pTail = n;
        ++m_nCount;
        return pos(n);
    }
    static CNode *node(POSITION p) { return reinterpret_cast<CNode *>(p); }
    static POSITION pos(CNode *n) { return reinterpret_cast<POSITION>(n); }
    static CNode *need(CNode *n)
    {
        if (!n)
            throw std::logic_error("CList: no element at this position");
        return n;
    }

    CNode *m_pHead = nullptr;
    CNode *m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

class CObList : public CList<CObject *, CObject *> {};
class CPtrList : public CList<void *, void *> {};
class CStringList : public CList<CString, const CString &> {};
