#include "core/HeapReserve.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/PreparedPages.h"

namespace {
// Half of malloc's smallest mmap threshold: always taken from the heap.
constexpr std::size_t BlockBytes = 64 * 1024;
// Room malloc keeps between two blocks it hands out one after the other.
constexpr std::size_t ChunkGap = 64;

std::uintptr_t HeapEnd()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

}  // namespace

HeapReserve::HeapReserve(std::size_t bytes)
{
    const std::size_t count = bytes / BlockBytes;
    if (count > 0) {
        const std::unique_ptr<char*[]> blocks(new char*[count]());
        std::size_t made = 0;
        while (made < count) {
            auto* block = static_cast<char*>(std::malloc(BlockBytes));
            if (block == nullptr)
                break;
            blocks[made++] = block;
        }
        // Most blocks lie side by side at the top of the heap, a chunk
        // header apart; each run of them is prepared at once.
        std::sort(blocks.get(), blocks.get() + made, std::less<char*>());
        for (std::size_t first = 0; first < made;) {
            std::size_t last = first + 1;
            while (last < made && static_cast<std::size_t>(blocks[last] - blocks[last - 1]) <=
                                      BlockBytes + ChunkGap)
                ++last;
            PreparePages(blocks[first], blocks[last - 1] + BlockBytes, true);
            first = last;
        }
        // The highest block borders the top of the heap: freeing it would
        // let the heap shrink back over the others.
        if (made > 0)
            kept_ = blocks[made - 1];
        for (std::size_t i = 0; i + 1 < made; ++i)
            std::free(blocks[i]);
    }
    heapEnd_ = HeapEnd();
}

HeapReserve::~HeapReserve()
{
    std::free(kept_);
}

bool HeapReserve::UsedUp() const
{
    return HeapEnd() != heapEnd_;
}
