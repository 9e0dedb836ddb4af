// A set of names, compared byte for byte, that keeps views of texts stored
// elsewhere: each text must stay in place, unchanged, while the set lives.
// One flat table of slots (open addressing, linear probing, at most half
// full), so that adding a name allocates nothing but the table's doubling,
// and the table starts small, because fresh memory is costly on first touch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class NameSet {
public:
    // Room for `expected` names before the table first grows.
    explicit NameSet(std::size_t expected = 0);

    bool Contains(std::string_view name) const;
    // Adds `name` unless it is in the set already.
    void Insert(std::string_view name);
    std::size_t Size() const { return count_; }

private:
    // A slot is empty while `text` is nullptr. Names are file names, far
    // shorter than 4 GiB.
    struct Slot {
        const char* text;
        uint32_t length;
        uint32_t hash;
    };

    // The slot holding `name`, or the empty slot where it would go.
    std::size_t Find(std::string_view name, uint32_t hash) const;
    void Grow();

    std::vector<Slot> slots_;  // a power of two of them
    std::size_t count_ = 0;
};
