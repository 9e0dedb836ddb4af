// Pages filled in ahead of use.
#include "engine/PreparedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {
#ifndef MADV_POPULATE_WRITE
// Rounds a range inward to whole pages, then has them written by the kernel, or by hand if that
// call fails.
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif
}  // namespace

void PreparePages(void* first, void* last, bool hugePages)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Partial pages at either edge stay untouched: with 4096-byte pages, 5000 to 13000 becomes
    // 8192 to 12288.
    auto* start =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1));
    auto* end = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(last) & ~(page - 1));
    if (end <= start)
        return;
    const auto length = static_cast<std::size_t>(end - start);
    if (hugePages)
        ::madvise(start, length, MADV_HUGEPAGE);
    if (::madvise(start, length, MADV_POPULATE_WRITE) == 0)
        return;
    // These zeros overwrite data, so the range must hold nothing yet.
    for (volatile char* at = start; at < end; at += page)
        *at = 0;
}
