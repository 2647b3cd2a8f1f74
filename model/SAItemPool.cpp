// The item pool: items are cut from slabs kept from one list to the next (SAItemPool.h).
#include "model/SAItemPool.h"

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
        ItemArena *pArena;
    };

    explicit ItemArena(std::size_t nKeptEmptyBytes) : m_nKeptEmptyBytes(nKeptEmptyBytes) {}

    static bool Pooled(std::size_t nSize) { return nSize > 0 && nSize <= kLargest; }
    static Slab *SlabOf(void *p)
    {
        return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
    }

    void *Allocate(std::size_t nSize)
    {
        const std::size_t nClass = ClassOf(nSize);
        Slab *pSlab = m_open[nClass];
        if (pSlab == nullptr)
            pSlab = OpenSlab(nClass);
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
            Unlist(m_open[nClass], pSlab);   // full: off the list of slabs with room
        return p;
    }

    void Release(void *p)
    {
        Slab *pSlab = SlabOf(p);
        const std::size_t nClass = pSlab->nClass;
        Slab *&pOpen = m_open[nClass];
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
    Slab *OpenSlab(std::size_t nClass)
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
        pSlab->pArena = this;
        List(m_open[nClass], pSlab);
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
    Slab *m_open[kClasses] = {};            // per class: slabs with room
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
    void *Allocate(std::size_t nSize)
    {
        if (IsOwner()) {
            TakeBackHandedItems();
            return m_owned.Allocate(nSize);
        }
        std::lock_guard<PoolLock> lock(m_lock);
        return m_shared.Allocate(nSize);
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

void *SAItemPoolAllocate(std::size_t nSize)
{
    if (!ItemArena::Pooled(nSize))
        return ::operator new(nSize);
    return ThePool().Allocate(nSize);
}

void SAItemPoolRelease(void *p, std::size_t nSize) noexcept
{
    if (p == nullptr)
        return;
    if (!ItemArena::Pooled(nSize)) {
        ::operator delete(p, nSize);
        return;
    }
    ThePool().Release(p);
}
