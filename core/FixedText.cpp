// Character counting for the fixed tag fields, which hold UTF-8.
#include "core/FixedText.h"

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars)
{
    std::size_t bytes = 0;
    std::size_t chars = 0;
    while (bytes < text.size() && chars < maxChars) {
        ++bytes;
        // Continuation bytes (10xxxxxx) belong to the character before them.
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            ++bytes;
        ++chars;
    }
    return bytes;
}
