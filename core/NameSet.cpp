// The name set's table.
#include "core/NameSet.h"

#include <functional>

namespace {
constexpr std::size_t SmallestTable = 1024;

uint32_t HashOf(std::string_view name)
{
    return static_cast<uint32_t>(std::hash<std::string_view>()(name));
}

// Slots for `names` names, the table at most half full.
std::size_t TableSizeFor(std::size_t names)
{
    // Doubling from a power of two keeps the size one, as the masks need; 600 names need 1200
    // slots and get 2048.
    std::size_t size = SmallestTable;
    while (size < names * 2)
        size *= 2;
    return size;
}
}  // namespace

NameSet::NameSet(std::size_t expected) : slots_(TableSizeFor(expected), Slot{nullptr, 0, 0})
{
}

bool NameSet::Contains(std::string_view name) const
{
    return slots_[Find(name, HashOf(name))].text != nullptr;
}

void NameSet::Insert(std::string_view name)
{
    // Growing comes before Find, since it replaces the slots that the reference below points into.
    // With 1024 slots, 512 names fit and the 513th doubles the table.
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const uint32_t hash = HashOf(name);
    Slot& slot = slots_[Find(name, hash)];
    if (slot.text != nullptr)
        return;
    // An empty view may have no text at all; it needs one to fill a slot.
    slot = {name.data() != nullptr ? name.data() : "", static_cast<uint32_t>(name.size()), hash};
    ++count_;
}

std::size_t NameSet::Find(std::string_view name, uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    // Ends because the table is at most half full, so probing, which wraps at the end, meets an
    // empty slot.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.text == nullptr ||
            (slot.hash == hash && std::string_view(slot.text, slot.length) == name))
            return at;
    }
}

void NameSet::Grow()
{
    std::vector<Slot> old(slots_.size() * 2, Slot{nullptr, 0, 0});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.text == nullptr)
            continue;
        // The old names are all distinct, so the first empty slot will do, and the stored hash
        // saves reading the texts again.
        std::size_t at = slot.hash & mask;
        while (slots_[at].text != nullptr)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}
