#include "model/SAObject.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "afxctl.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Memory of the pool that no item owns is poisoned, so that the address sanitizer reports
// an item used after it was deleted as it would for memory of its own allocation.
#define SA_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SA_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SA_POOL_POISON(p, n) ((void)(p), (void)(n))
#define SA_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// ---------------------------------------------------------------------------------------
// The item pool

namespace {

// A lock for the pool's shared arena, taken only by threads other than the owner.
class PoolLock {
public:
    void lock()
    {
        while (m_bTaken.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { m_bTaken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_bTaken{false};
};

// Slabs of items of one thread's use (the caller keeps other threads out). Slabs are cut
// from chunks of 2 MB asked to lie on huge pages: the comparisons of a sort and the walks
// of a large list reach items all over their slabs, and with small pages nearly every
// such reach also missed the page tables. A chunk is freed when none of its slabs is in use.
class ItemArena {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kSlabBytes = 256 * 1024;
    static constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kSlabsPerChunk = kChunkBytes / kSlabBytes;
    static constexpr unsigned kGroups = 33;   // group 0, and the groups SAItemPlacement names

    struct FreeNode {
        FreeNode *pNext;
    };
    // The head of a slab; the items follow it.
    struct Slab {
        Slab *pNext;
        Slab *pPrev;
        FreeNode *pFree;        // items deleted, most recent first
        std::size_t nCut;       // items cut from the slab so far, from its beginning
        std::size_t nLive;      // items handed out and not deleted
        std::size_t nClass;
        unsigned nGroup;        // the placement group (SAItemPlacement) it serves
        ItemArena *pArena;
    };

    explicit ItemArena(std::size_t nKeptEmptyBytes) : m_nKeptEmptyBytes(nKeptEmptyBytes) {}

    static bool Pooled(std::size_t nSize) { return nSize > 0 && nSize <= kLargest; }
    static Slab *SlabOf(void *p)
    {
        return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
    }

    void *Allocate(std::size_t nSize, unsigned nGroup)
    {
        const std::size_t nClass = ClassOf(nSize);
        nGroup %= kGroups;
        Slab *pSlab = m_open[nGroup][nClass];
        if (pSlab == nullptr)
            pSlab = OpenSlab(nClass, nGroup);
        void *p;
        if (pSlab->pFree != nullptr) {
            p = pSlab->pFree;
            SA_POOL_UNPOISON(p, nSize);
            pSlab->pFree = pSlab->pFree->pNext;
        } else {
            p = reinterpret_cast<unsigned char *>(pSlab) + kHeader + pSlab->nCut * ItemBytes(nClass);
            ++pSlab->nCut;
            SA_POOL_UNPOISON(p, nSize);
        }
        ++pSlab->nLive;
        ++m_nItems;
        if (pSlab->pFree == nullptr && pSlab->nCut == Capacity(nClass))
            Unlist(m_open[nGroup][nClass], pSlab);   // full: off the list of slabs with room
        return p;
    }

    void Release(void *p)
    {
        Slab *pSlab = SlabOf(p);
        const std::size_t nClass = pSlab->nClass;
        Slab *&pOpen = m_open[pSlab->nGroup][nClass];
        const bool bWasFull = pSlab->pFree == nullptr && pSlab->nCut == Capacity(nClass);
        auto *pNode = static_cast<FreeNode *>(p);
        pNode->pNext = pSlab->pFree;
        pSlab->pFree = pNode;
        SA_POOL_POISON(p, ItemBytes(nClass));
        --pSlab->nLive;
        --m_nItems;
        if (bWasFull)
            List(pOpen, pSlab);
        if (pSlab->nLive == 0) {
            Unlist(pOpen, pSlab);
            KeepOrFree(pSlab);
        }
    }

    void AddTo(SAItemPoolStats &stats) const
    {
        stats.nSlabs += m_nSlabs;
        stats.nEmptySlabs += m_nEmpty;
        stats.nItems += m_nItems;
    }

private:
    static constexpr std::size_t kHeader = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;
    static constexpr std::size_t kClasses = kLargest / kGrain + 1;

    static std::size_t ClassOf(std::size_t nSize) { return (nSize + kGrain - 1) / kGrain; }
    static std::size_t ItemBytes(std::size_t nClass) { return nClass * kGrain; }
    static std::size_t Capacity(std::size_t nClass) { return (kSlabBytes - kHeader) / ItemBytes(nClass); }

    static void List(Slab *&pHead, Slab *pSlab)
    {
        pSlab->pPrev = nullptr;
        pSlab->pNext = pHead;
        if (pHead != nullptr)
            pHead->pPrev = pSlab;
        pHead = pSlab;
    }
    static void Unlist(Slab *&pHead, Slab *pSlab)
    {
        if (pSlab->pPrev != nullptr)
            pSlab->pPrev->pNext = pSlab->pNext;
        else if (pHead == pSlab)
            pHead = pSlab->pNext;
        if (pSlab->pNext != nullptr)
            pSlab->pNext->pPrev = pSlab->pPrev;
        pSlab->pNext = pSlab->pPrev = nullptr;
    }

    // A slab with room for the class: an empty one kept from before, else a new one.
    Slab *OpenSlab(std::size_t nClass, unsigned nGroup)
    {
        Slab *pSlab = m_empty;
        if (pSlab != nullptr) {
            Unlist(m_empty, pSlab);
            --m_nEmpty;
        } else {
            pSlab = TakeSpareSlab();
            ++m_nSlabs;
            SA_POOL_POISON(reinterpret_cast<unsigned char *>(pSlab) + kHeader, kSlabBytes - kHeader);
        }
        pSlab->pFree = nullptr;
        pSlab->nCut = 0;
        pSlab->nLive = 0;
        pSlab->nClass = nClass;
        pSlab->nGroup = nGroup;
        pSlab->pArena = this;
        List(m_open[nGroup][nClass], pSlab);
        return pSlab;
    }

    // An empty slab starts again from its beginning when it is next opened; it is kept
    // while the empty slabs stay within the arena's allowance.
    void KeepOrFree(Slab *pSlab)
    {
        if ((m_nEmpty + 1) * kSlabBytes > m_nKeptEmptyBytes) {
            GiveBackSlab(pSlab);
            --m_nSlabs;
            return;
        }
        List(m_empty, pSlab);
        ++m_nEmpty;
    }

    struct Chunk {
        unsigned char *pBase;
        std::size_t nInUse;   // slabs taken from it and not given back
    };
    static unsigned char *ChunkOf(const void *p)
    {
        return reinterpret_cast<unsigned char *>(reinterpret_cast<std::uintptr_t>(p) & ~(kChunkBytes - 1));
    }
    Chunk &ChunkRecord(const unsigned char *pBase)
    {
        for (Chunk &chunk : m_chunks)
            if (chunk.pBase == pBase)
                return chunk;
        throw std::logic_error("item pool: a slab of no chunk");
    }

    // A slab not in use (its memory poisoned): a spare one of a chunk, else one of a new chunk.
    Slab *TakeSpareSlab()
    {
        if (m_spare.empty()) {
            auto *pBase = static_cast<unsigned char *>(std::aligned_alloc(kChunkBytes, kChunkBytes));
            if (pBase == nullptr)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            ::madvise(pBase, kChunkBytes, MADV_HUGEPAGE);   // a hint; refused, small pages serve
#endif
            SA_POOL_POISON(pBase, kChunkBytes);
            m_chunks.push_back(Chunk{pBase, 0});
            m_spare.reserve(m_spare.size() + kSlabsPerChunk);
            for (std::size_t i = kSlabsPerChunk; i-- > 0;)   // taken from the chunk's beginning
                m_spare.push_back(pBase + i * kSlabBytes);
        }
        unsigned char *p = m_spare.back();
        m_spare.pop_back();
        ++ChunkRecord(ChunkOf(p)).nInUse;
        SA_POOL_UNPOISON(p, kHeader);
        return reinterpret_cast<Slab *>(p);
    }

    // A slab no longer used; its chunk is freed when it was the chunk's last one in use.
    void GiveBackSlab(Slab *pSlab)
    {
        auto *p = reinterpret_cast<unsigned char *>(pSlab);
        SA_POOL_POISON(p, kSlabBytes);
        unsigned char *pBase = ChunkOf(p);
        Chunk &chunk = ChunkRecord(pBase);
        if (--chunk.nInUse > 0) {
            m_spare.push_back(p);
            return;
        }
        std::erase_if(m_spare, [pBase](unsigned char *q) { return ChunkOf(q) == pBase; });
        std::erase_if(m_chunks, [pBase](const Chunk &c) { return c.pBase == pBase; });
        SA_POOL_UNPOISON(pBase, kChunkBytes);
        std::free(pBase);
    }

    const std::size_t m_nKeptEmptyBytes;
    std::vector<Chunk> m_chunks;            // chunks with slabs in use
    std::vector<unsigned char *> m_spare;   // slabs of those chunks not in use
    Slab *m_open[kGroups][kClasses] = {};   // per group and class: slabs with room
    Slab *m_empty = nullptr;                // empty slabs kept
    std::size_t m_nSlabs = 0;
    std::size_t m_nEmpty = 0;
    std::size_t m_nItems = 0;
};

// The item pool: the arena of the thread that made the first item (the window's thread),
// used by it without a lock, since a lock's atomic operation waits for all the memory the
// fill has just written; and a locked arena for any other thread. An owner's item deleted
// on another thread is handed back through a list the owner empties on its next call.
class ItemPool {
public:
    void *Allocate(std::size_t nSize, unsigned nGroup)
    {
        if (IsOwner()) {
            TakeBackHandedItems();
            return m_owned.Allocate(nSize, nGroup);
        }
        std::lock_guard<PoolLock> lock(m_lock);
        return m_shared.Allocate(nSize, nGroup);
    }

    void Release(void *p)
    {
        if (ItemArena::SlabOf(p)->pArena == &m_shared) {
            std::lock_guard<PoolLock> lock(m_lock);
            m_shared.Release(p);
        } else if (IsOwner()) {
            TakeBackHandedItems();
            m_owned.Release(p);
        } else {
            auto *pNode = static_cast<ItemArena::FreeNode *>(p);
            pNode->pNext = m_pHanded.load(std::memory_order_relaxed);
            while (!m_pHanded.compare_exchange_weak(pNode->pNext, pNode, std::memory_order_release,
                                                    std::memory_order_relaxed)) {
            }
        }
    }

    // Counted on the owner's thread (the counts of its arena are its own).
    SAItemPoolStats Stats()
    {
        SAItemPoolStats stats;
        if (IsOwner()) {
            TakeBackHandedItems();
            m_owned.AddTo(stats);
        }
        std::lock_guard<PoolLock> lock(m_lock);
        m_shared.AddTo(stats);
        return stats;
    }

private:
    bool IsOwner()
    {
        thread_local int t_nRole = 0;   // 1: the owner, 2: another thread
        if (t_nRole == 0) {
            bool bFree = false;
            t_nRole = m_bOwned.compare_exchange_strong(bFree, true) ? 1 : 2;
        }
        return t_nRole == 1;
    }

    void TakeBackHandedItems()
    {
        if (m_pHanded.load(std::memory_order_acquire) == nullptr)
            return;
        ItemArena::FreeNode *pNode = m_pHanded.exchange(nullptr, std::memory_order_acquire);
        while (pNode != nullptr) {
            ItemArena::FreeNode *pNext = pNode->pNext;
            m_owned.Release(pNode);
            pNode = pNext;
        }
    }

    ItemArena m_owned{64 * 1024 * 1024};   // empty slabs kept up to 64 MB
    ItemArena m_shared{1024 * 1024};
    PoolLock m_lock;                        // for m_shared
    std::atomic<bool> m_bOwned{false};
    std::atomic<ItemArena::FreeNode *> m_pHanded{nullptr};   // owner's items deleted elsewhere
};

// The placement group of the items this thread makes (SAItemPlacement).
thread_local unsigned t_nPlacement = 0;

// Never destroyed: items may be deleted during the program's own teardown.
ItemPool &ThePool()
{
    static ItemPool *s_pPool = new ItemPool;
    return *s_pPool;
}

} // namespace

SAItemPoolStats SAGetItemPoolStats()
{
    return ThePool().Stats();
}

SAItemPlacement::SAItemPlacement(unsigned nGroup) : m_nPrevious(t_nPlacement)
{
    Set(nGroup);
}

SAItemPlacement::~SAItemPlacement()
{
    t_nPlacement = m_nPrevious;
}

void SAItemPlacement::Set(unsigned nGroup)
{
    t_nPlacement = 1 + nGroup % 32;
}

// ---------------------------------------------------------------------------------------
// CSAObject

void *CSAObject::operator new(std::size_t nSize)
{
    if (!ItemArena::Pooled(nSize))
        return ::operator new(nSize);
    return ThePool().Allocate(nSize, t_nPlacement);
}

void CSAObject::operator delete(void *p, std::size_t nSize) noexcept
{
    if (p == nullptr)
        return;
    if (!ItemArena::Pooled(nSize)) {
        ::operator delete(p, nSize);
        return;
    }
    ThePool().Release(p);
}

CSAObject::CSAObject() = default;

CSAObject::~CSAObject() = default;

CSAObject *CSAObject::NewLike()
{
    return NULL;
}

void CSAObject::CopyFrom(const CSAObject *pSource)
{
    m_strName = pSource->m_strName;
    m_nNumber = pSource->m_nNumber;
}

int CSAObject::Create()
{
    return 0;
}

int CSAObject::Delete()
{
    return 0;
}

int CSAObject::Edit(CWnd *)
{
    return -1;
}

void CSAObject::TrimText(CString &str)
{
    str.TrimLeft();
    str.TrimRight();
}

void CSAObject::UpperText(CString &str)
{
    str.MakeUpper();
}

CSAObject *CSAObject::EditAsCopy(CSAObject *pFresh)
{
    pFresh->CopyFrom(this);
    pFresh->SetCopy(1);
    pFresh->Edit(NULL);
    if (pFresh->m_bNew == 0 && pFresh->m_bCopy == 0)
        return pFresh;
    delete pFresh;
    return NULL;
}

int CSAObject::ShowNotFound()
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONINFORMATION);
    msg.ShowId(SA_MSG_NOT_FOUND);
    return SA_MSG_NOT_FOUND;
}

int CSAObject::MarkCreated(int rc)
{
    if (rc == 0) {
        m_bNew = 0;
        m_bCopy = 0;
    }
    return rc;
}

CSAObject *CSAObject::FindListed(CSAObjectContainer &items, ListedName nFind) const
{
    CSAObject *pFound = items.FindByName(m_strName);
    if (pFound == NULL && nFind == NAME_OR_UPPER) {
        CString strUpper = m_strName;
        UpperText(strUpper);
        pFound = items.FindByName(strUpper);
    }
    return pFound;
}

// ---------------------------------------------------------------------------------------
// CSAObjectContainer

CSAObjectContainer::CSAObjectContainer() : CMap(10)
{
    InitHashTable(17);
}

CSAObjectContainer::~CSAObjectContainer()
{
    CSAObjectContainer::RemoveAll();
    DeleteImageLists();
}

BOOL CSAObjectContainer::CanDelete()
{
    return TRUE;
}

BOOL CSAObjectContainer::CanCopy()
{
    return TRUE;
}

namespace {
bool HasReservedPrefix(const CString &strName)
{
    // Exact, case-sensitive; a name shorter than a prefix does not carry it.
    return strName.Left(4) == "VLT$" || strName.Left(5) == "*VLT$";
}
} // namespace

BOOL CSAObjectContainer::RemoveReserved()
{
    // One walk: the position after an entry is taken before the entry is removed, so the
    // walk goes on where it was. (Starting over after each removal would find the same
    // entries, at a cost that grows with the square of the list.) The entry is removed by
    // the key it is stored under, so an item renamed after it was added is still found.
    BOOL bRemoved = FALSE;
    POSITION pos = GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        CObject *pValue = NULL;
        GetNextAssoc(pos, strKey, pValue);
        if (HasReservedPrefix(strKey) && RemoveByName(strKey))
            bRemoved = TRUE;
    }
    return bRemoved;
}

int CSAObjectContainer::RefreshFor(int)
{
    return 0;
}

BOOL CSAObjectContainer::FillListBox(CListBox *pListBox, int)
{
    ForEachItem([pListBox](const CString &strKey, CSAObject *pItem) {
        int nIndex = pListBox->AddString(strKey);
        if (nIndex >= 0)
            pListBox->SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pItem));
    });
    return TRUE;
}

BOOL CSAObjectContainer::FillComboBox(CComboBox *pComboBox)
{
    ForEachItem([pComboBox](const CString &strKey, CSAObject *pItem) {
        int nIndex = pComboBox->AddString(strKey);
        if (nIndex >= 0)
            pComboBox->SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pItem));
    });
    return TRUE;
}

CImageList *CSAObjectContainer::GetLargeImageList()
{
    return &m_imageListLarge;
}

CImageList *CSAObjectContainer::GetSmallImageList()
{
    if (m_imageListSmall.GetImageCount() > 0)
        return &m_imageListSmall;
    return &m_imageListLarge;
}

void CSAObjectContainer::RemoveAll()
{
    // The items are deleted in the order their entries lie in memory rather than in the
    // walk order, which jumps between buckets: a hundred thousand of them are then read one
    // after the other.
    ForEachValueInPlace([](CObject *pValue) { delete static_cast<CSAObject *>(pValue); });
    CMap::RemoveAll();
}

int CSAObjectContainer::Refresh()
{
    return 1;
}

void CSAObjectContainer::Add(CSAObject *pItem)
{
    Store(pItem);
}

CSAObject *CSAObjectContainer::Store(CSAObject *pItem)
{
    BOOL bAdded = FALSE;
    CObject *&value = LookupOrAdd<CString>(pItem->GetName(), bAdded);
    CSAObject *pEarlier = bAdded ? NULL : static_cast<CSAObject *>(value);
    value = pItem;
    return pEarlier;
}

CSAObjectContainer::IndexOnExit::~IndexOnExit()
{
    items.IndexAdded([](CObject *pEarlier, CObject *pItem) {
        if (pEarlier != pItem)
            delete static_cast<CSAObject *>(pEarlier);   // the container no longer holds it
    });
}

void CSAObjectContainer::FillFromRecords(QV3_RESULT *)
{
}

CSAObject *CSAObjectContainer::CloneItem(const CSAObject *)
{
    return NULL;
}

void CSAObjectContainer::CopyAllFrom(CSAObjectContainer *pOther)
{
    pOther->ForEachItem([this, pOther](const CString &, CSAObject *pItem) {
        CSAObject *pClone = pOther->CloneItem(pItem);
        if (pClone != NULL)   // a kind without clones adds nothing
            Add(pClone);
    });
}

BOOL CSAObjectContainer::LoadIcons()
{
    m_imageListLarge.Create(32, 32, ILC_MASK, 0, 8);
    m_imageListSmall.Create(16, 16, ILC_MASK, 0, 8);
    return TRUE;
}

void CSAObjectContainer::ReloadIcons()
{
    DeleteImageLists();
    LoadIcons();
}

BOOL CSAObjectContainer::LoadIconsOf(std::initializer_list<UINT> icons, BOOL bLargeOnly)
{
    CSAObjectContainer::LoadIcons();
    for (UINT nIcon : icons) {
        m_imageListLarge.AddResourceIcon(nIcon);
        if (!bLargeOnly)
            m_imageListSmall.AddResourceIcon(nIcon);
    }
    return TRUE;
}

namespace {

// The body of LoadFromQuery and LoadFromStorageQuery: the query on a fresh context, a block
// with data to the container's FillFromRecords, then release(ctx, block).
template <typename Release>
int LoadThrough(CSAObjectContainer &items, const std::function<QV3_RESULT *(CSAApiContext &)> &query, Release release)
{
    CSAApiContext ctx;
    int nResult = 0;
    QV3_RESULT *pResult = query(ctx);
    if (pResult == NULL)
        nResult = ctx.GetLastErrorCode();
    else if (pResult->data != 0)
        items.FillFromRecords(pResult);
    release(ctx, pResult);
    return nResult;
}

} // namespace

int CSAObjectContainer::LoadFromQuery(const ListQuery &query)
{
    return LoadThrough(*this, query, [](CSAApiContext &ctx, QV3_RESULT *pResult) { ctx.FreeResult(pResult); });
}

int CSAObjectContainer::LoadFromStorageQuery(const ListQuery &query, int nReleaseEntity)
{
    return LoadThrough(*this, query, [nReleaseEntity](CSAApiContext &ctx, QV3_RESULT *pResult) {
        ctx.FreeStorageResult(pResult, nReleaseEntity);
    });
}

BOOL CSAObjectContainer::RemoveByName(const CString &strName)
{
    CObject *pValue = NULL;
    if (!Lookup<CString>(strName, pValue))
        return FALSE;
    RemoveKey<CString>(strName);
    delete pValue;
    return TRUE;
}

CSAObject *CSAObjectContainer::FindByName(const CString &strName)
{
    CObject *pValue = NULL;
    if (!Lookup<CString>(strName, pValue))
        return NULL;
    return static_cast<CSAObject *>(pValue);
}

void CSAObjectContainer::DeleteImageLists()
{
    if (m_imageListSmall.IsCreated())
        m_imageListSmall.DeleteImageList();
    if (m_imageListLarge.IsCreated())
        m_imageListLarge.DeleteImageList();
}

unsigned short CSAObjectContainer::GetMaxNameLength()
{
    int nMax = 0;
    ForEachItem([&nMax](const CString &strKey, CSAObject *) {
        if (strKey.GetLength() > nMax)
            nMax = strKey.GetLength();
    });
    return static_cast<unsigned short>(nMax);
}

int SATabStopForChars(unsigned short n)
{
    // A list box counts its tab stops in dialog units of its own font, four to the average
    // character. Multiplying by the average width in pixels instead, as the stops were once
    // computed, put the stop nearly twice as far out and cut off the column after it.
    return int(n) * 4;
}

void CSAObjectContainer::SetNameTabStops(CListBox *pListBox)
{
    int nStop = SATabStopForChars(GetMaxNameLength());
    pListBox->SetTabStops(1, &nStop);
}
