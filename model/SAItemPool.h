// The item pool, from which every item (CSAObject) is allocated. Items up to 1 KB are cut
// from slabs of 256 KB, each slab holding items of one size (in steps of 16 bytes); an item
// deleted goes back to its slab, and a slab whose items are all deleted starts again from
// its beginning, so that the items of a list made next lie in the order they are made (the
// order the server answered in). Empty slabs are kept for any size, up to 64 MB; beyond
// that they go back to the system. Larger items are allocated on their own. Safe to use
// from several threads: the thread that made the first item (the window's thread) uses its
// slabs without a lock; other threads share slabs of their own under a lock.
#pragma once

#include <cstddef>

void *SAItemPoolAllocate(std::size_t nSize);
void SAItemPoolRelease(void *p, std::size_t nSize) noexcept;

struct SAItemPoolStats {
    std::size_t nSlabs = 0;        // slabs held, in use or empty
    std::size_t nEmptySlabs = 0;   // of these, empty ones kept for reuse
    std::size_t nItems = 0;        // items handed out and not yet deleted
};
SAItemPoolStats SAGetItemPoolStats();
