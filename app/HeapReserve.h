// Fresh memory costs a page fault on its first use, and on a virtual machine
// a fault can cost 10 to 20 microseconds: the library load, which allocates
// about a kilobyte per song, spent a third of its time in them. A reserve
// touches that memory while the splash shows and hands it back to malloc's
// free lists, behind one block it keeps, so that the heap does not return it
// to the system; the load's allocations then reuse pages already there.
#pragma once

#include <cstddef>

class HeapReserve {
public:
    // Touches about `bytes` of heap memory (in blocks below malloc's mmap
    // threshold, so that they come from the heap) and frees all but the
    // highest block.
    explicit HeapReserve(std::size_t bytes);
    // Lets the kept block go too.
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

private:
    void* kept_ = nullptr;
};
