// A tag text field of at most N characters, as ID3v1 lays them out: a longer
// text keeps its first N characters, reading stops at the first zero byte,
// and nothing is ever trimmed (padding blanks stay part of the text).
#pragma once

#include <cstddef>
#include <string_view>

#include "core/ShortString.h"

// Length in bytes of the first `maxChars` UTF-8 characters of `text`.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars);

template <std::size_t N>
class FixedText {
public:
    FixedText() = default;

    // Stores `text` (UTF-8) up to its first zero byte, cut to N characters.
    void Set(std::string_view text)
    {
        const std::size_t zero = text.find('\0');
        if (zero != std::string_view::npos)
            text = text.substr(0, zero);
        value_.Assign(text.substr(0, Utf8PrefixBytes(text, N)));
    }

    void Clear() { value_.Clear(); }
    std::string_view Text() const { return value_.View(); }
    bool Empty() const { return value_.View().empty(); }
    static constexpr std::size_t Width = N;

private:
    ShortString value_;
};
