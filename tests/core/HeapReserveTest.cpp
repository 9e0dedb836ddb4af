// The reserve's pages stay with the process and serve later small
// allocations without faulting again, until they are used up. The sanitizers bring allocators of
// their own, which the reserve cannot prepare.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "core/HeapReserve.h"

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken while allocating and writing `bytes` in blocks of the size
// the library load allocates most.
long FaultsOfSmallAllocations(std::size_t bytes)
{
    constexpr std::size_t Block = 200;
    std::vector<void*> blocks;
    blocks.reserve(bytes / Block);
    const long before = MinorFaults();
    for (std::size_t done = 0; done < bytes; done += Block) {
        auto* block = static_cast<char*>(std::malloc(Block));
        block[0] = 1;
        blocks.push_back(block);
    }
    const long faults = MinorFaults() - before;
    for (void* block : blocks)
        std::free(block);
    return faults;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
TEST(HeapReserveTest, DISABLED_LaterAllocationsReuseItsPages)
#else
TEST(HeapReserveTest, LaterAllocationsReuseItsPages)
#endif
{
    constexpr std::size_t Bytes = 8 << 20;
    const long pages = static_cast<long>(Bytes / 4096);
    HeapReserve reserve(Bytes + (1 << 20));
    // Without the reserve each of these pages would fault once.
    EXPECT_LT(FaultsOfSmallAllocations(Bytes), pages / 4);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
TEST(HeapReserveTest, DISABLED_IsUsedUpOnceTheHeapGrowsPastIt)
#else
TEST(HeapReserveTest, IsUsedUpOnceTheHeapGrowsPastIt)
#endif
{
    constexpr std::size_t Block = 200;
    HeapReserve reserve(4 << 20);
    std::vector<void*> blocks;
    for (std::size_t done = 0; done < (1 << 20); done += Block)
        blocks.push_back(std::malloc(Block));
    EXPECT_FALSE(reserve.UsedUp());
    for (std::size_t done = 0; done < (8 << 20); done += Block)
        blocks.push_back(std::malloc(Block));
    EXPECT_TRUE(reserve.UsedUp());
    for (void* block : blocks)
        std::free(block);
}

}  // namespace
