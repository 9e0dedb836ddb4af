// A text in 16 bytes, where std::string takes 32: up to 15 bytes are kept
// in place, a longer text in one heap block of its own size. A library
// holds eight texts per song (file name, format, the tag texts), most of
// them short.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

class ShortString {
public:
    ShortString() = default;
    ShortString(const ShortString& other) { Assign(other.View()); }
    ShortString& operator=(const ShortString& other);
    ShortString(ShortString&& other) noexcept;
    ShortString& operator=(ShortString&& other) noexcept;
    ~ShortString() { Release(); }

    ShortString& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    void Assign(std::string_view text);
    void Clear() { Release(); }
    bool Empty() const { return View().empty(); }
    operator std::string_view() const { return View(); }
    bool operator==(std::string_view other) const { return View() == other; }
    std::string Str() const { return std::string(View()); }
    friend std::ostream& operator<<(std::ostream& out, const ShortString& text);
    std::string_view View() const
    {
        if (!OnHeap())
            return {bytes_, static_cast<std::size_t>(bytes_[Tag])};
        const char* data = nullptr;
        uint32_t size = 0;
        std::memcpy(&data, bytes_, sizeof data);
        std::memcpy(&size, bytes_ + sizeof data, sizeof size);
        return {data, size};
    }

private:
    // Bytes 0..14 hold a text in place and byte 15 its size; a text on the
    // heap has its address in bytes 0..7, its size in 8..11 and HeapMark in 15.
    static constexpr std::size_t Tag = 15;
    static constexpr char HeapMark = -1;

    bool OnHeap() const { return bytes_[Tag] == HeapMark; }
    void Release();

    alignas(8) char bytes_[16] = {};
};
