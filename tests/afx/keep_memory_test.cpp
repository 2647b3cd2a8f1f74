// AfxKeepFreedMemory: a large block (the items, index and rows of a list of a million
// objects) comes from the heap rather than from a mapping of its own, and once freed stays
// with the process, so that the next list of that size writes into pages that are there.
#include "afxframe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
TEST(KeepFreedMemory, ALargeBlockComesFromTheHeapAndStaysThereWhenFreed)
{
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory its own way";
}
#else
namespace {

constexpr size_t kBlock = size_t(64) << 20;   // larger than any block the allocator keeps on its own

struct Held {
    size_t mapped;   // bytes in blocks of their own mapping
    size_t heap;     // bytes of the heap
    size_t unused;   // free bytes kept in the heap
};

Held Now()
{
    const struct mallinfo2 m = mallinfo2();
    return {m.hblkhd, m.arena, m.fordblks};
}

// Puts the allocator's own rules back for whatever runs after in this process.
struct DefaultAllocator {
    ~DefaultAllocator()
    {
        mallopt(M_MMAP_MAX, 65536);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
};

} // namespace

TEST(KeepFreedMemory, ALargeBlockComesFromTheHeapAndStaysThereWhenFreed)
{
    DefaultAllocator restore;
    // Without it, the block is a mapping of its own, given back when freed.
    {
        const Held before = Now();
        void *p = std::malloc(kBlock);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, kBlock);
        EXPECT_GE(Now().mapped, before.mapped + kBlock);
        std::free(p);
        EXPECT_LT(Now().mapped, before.mapped + kBlock);
    }
    ASSERT_TRUE(AfxKeepFreedMemory());
    const Held before = Now();
    void *p = std::malloc(kBlock);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, kBlock);
    const Held held = Now();
    // What earlier tests freed may lie free at the heap's end and take part of the block, so
    // the heap's bytes in use are compared, not its size.
    EXPECT_EQ(held.mapped, before.mapped) << "no mapping of its own";
    EXPECT_GE(held.heap - held.unused, before.heap - before.unused + kBlock) << "the heap holds it";
    std::free(p);
    const Held freed = Now();
    EXPECT_EQ(freed.heap, held.heap) << "the heap keeps its pages";
    EXPECT_GE(freed.unused, held.unused + kBlock) << "as free memory for the next block";
    // The next block of that size takes the same memory.
    void *q = std::malloc(kBlock);
    EXPECT_EQ(q, p);
    EXPECT_EQ(Now().heap, held.heap);
    std::free(q);
}
#endif
