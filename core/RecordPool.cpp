// Blocks of record places, a free list for the places given back, and
// AddressSanitizer told which places hold no record, so that a record used
// after its release is still reported as it was with one allocation each.
#include "core/RecordPool.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {
// The first block is small, for the lists of a few songs; the following ones
// double up to about 60 KB, which malloc takes from the heap (below its mmap
// threshold) and so from the pages an import has made ready beforehand.
constexpr std::size_t FirstBlockRecords = 8;
constexpr std::size_t LargestBlockBytes = 60 * 1024;
}  // namespace

RecordPool::~RecordPool()
{
    FreeBlocks();
}

RecordPool::RecordPool(RecordPool&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      freeList_(std::exchange(other.freeList_, nullptr)),
      unused_(std::exchange(other.unused_, nullptr)),
      blockEnd_(std::exchange(other.blockEnd_, nullptr))
{
}

RecordPool& RecordPool::operator=(RecordPool&& other) noexcept
{
    if (this != &other) {
        FreeBlocks();
        blocks_ = std::exchange(other.blocks_, {});
        freeList_ = std::exchange(other.freeList_, nullptr);
        unused_ = std::exchange(other.unused_, nullptr);
        blockEnd_ = std::exchange(other.blockEnd_, nullptr);
    }
    return *this;
}

SongRecord* RecordPool::Make()
{
    return new (TakeSlot()->bytes) SongRecord();
}

void RecordPool::Release(SongRecord* record)
{
    record->~SongRecord();
    auto* slot = reinterpret_cast<Slot*>(record);
    slot->nextFree = freeList_;
    freeList_ = slot;
    ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
}

void RecordPool::ReleaseAll(const std::vector<SongRecord*>& live)
{
    for (SongRecord* record : live)
        record->~SongRecord();
    FreeBlocks();
}

RecordPool::Slot* RecordPool::TakeSlot()
{
    Slot* slot = freeList_;
    if (slot != nullptr) {
        ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
        freeList_ = slot->nextFree;
        return slot;
    }
    if (unused_ == blockEnd_) {
        const std::size_t count =
            blocks_.empty()
                ? FirstBlockRecords
                : std::min(blocks_.back().count * 2,
                           std::max(LargestBlockBytes / sizeof(Slot), FirstBlockRecords));
        if (blocks_.size() == blocks_.capacity())
            blocks_.reserve(blocks_.size() * 2 + 8);  // so that the push cannot throw
        Slot* places = std::allocator<Slot>().allocate(count);
        blocks_.push_back({places, count});
        unused_ = places;
        blockEnd_ = places + count;
        ASAN_POISON_MEMORY_REGION(places, count * sizeof(Slot));
    }
    slot = unused_++;
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
    return slot;
}

void RecordPool::FreeBlocks()
{
    for (const Block& block : blocks_) {
        ASAN_UNPOISON_MEMORY_REGION(block.places, block.count * sizeof(Slot));
        std::allocator<Slot>().deallocate(block.places, block.count);
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    freeList_ = unused_ = blockEnd_ = nullptr;
}
