// Fresh memory costs a page fault on its first use, and on a virtual machine
// a fault can cost 10 to 20 microseconds: the library load and an import,
// which allocate a kilobyte or more per song, spent a third of their time in
// them. A reserve makes that memory ready in one go and hands it back to
// malloc's free lists, behind one block it keeps, so that the heap does not
// return it to the system; later allocations then reuse pages already there.
// Made ready means: huge pages asked for where the system gives them on
// request, and all pages filled in by the kernel in one call where it can
// (MADV_POPULATE_WRITE), which costs about half of faulting them one by one;
// otherwise each page is touched.
#pragma once

#include <cstddef>
#include <cstdint>

class HeapReserve {
public:
    // Prepares about `bytes` of heap memory (in blocks below malloc's mmap
    // threshold, so that they come from the heap) and frees all but the
    // highest block.
    explicit HeapReserve(std::size_t bytes);
    // Lets the kept block go too.
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

    // The heap has grown since: the reserve is used up. From the thread that
    // allocates from it (the heap's break is not read under a lock).
    bool UsedUp() const;

private:
    void* kept_ = nullptr;
    std::uintptr_t heapEnd_ = 0;  // the heap's break once the reserve was made
};
