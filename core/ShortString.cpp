// The two places a short string's bytes can live.
#include "core/ShortString.h"

#include <cstring>
#include <ostream>

ShortString& ShortString::operator=(const ShortString& other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

ShortString::ShortString(ShortString&& other) noexcept
{
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[Tag] = 0;
}

ShortString& ShortString::operator=(ShortString&& other) noexcept
{
    if (this != &other) {
        Release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[Tag] = 0;
    }
    return *this;
}

void ShortString::Assign(std::string_view text)
{
    // The text may be a view of this very string: it is copied before the
    // old bytes go.
    if (text.size() < Tag) {
        char copy[Tag];
        if (!text.empty())  // an empty view may have no address at all
            std::memcpy(copy, text.data(), text.size());
        Release();
        if (!text.empty())
            std::memcpy(bytes_, copy, text.size());
        bytes_[Tag] = static_cast<char>(text.size());
        return;
    }
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    Release();
    const auto size = static_cast<uint32_t>(text.size());
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    bytes_[Tag] = HeapMark;
}

void ShortString::Release()
{
    if (OnHeap()) {
        char* data = nullptr;
        std::memcpy(&data, bytes_, sizeof data);
        delete[] data;
    }
    bytes_[Tag] = 0;
}

std::ostream& operator<<(std::ostream& out, const ShortString& text)
{
    return out << text.View();
}
