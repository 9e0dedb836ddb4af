#include "app/HeapReserve.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {
// Half of malloc's smallest mmap threshold: always taken from the heap.
constexpr std::size_t BlockBytes = 64 * 1024;
}  // namespace

HeapReserve::HeapReserve(std::size_t bytes)
{
    const std::size_t count = bytes / BlockBytes;
    if (count == 0)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::unique_ptr<void*[]> blocks(new void*[count]());
    for (std::size_t i = 0; i < count; ++i) {
        auto* block = static_cast<char*>(std::malloc(BlockBytes));
        if (block == nullptr)
            break;
        for (std::size_t offset = 0; offset < BlockBytes; offset += page)
            block[offset] = 0;
        blocks[i] = block;
        // The highest block borders the top of the heap: freeing it would
        // let the heap shrink back over the others.
        if (kept_ == nullptr || std::greater<void*>()(block, kept_))
            kept_ = block;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (blocks[i] != kept_)
            std::free(blocks[i]);
}

HeapReserve::~HeapReserve()
{
    std::free(kept_);
}
