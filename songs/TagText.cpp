// ID3v1 texts: ISO-8859-1 by definition, though many taggers wrote UTF-8.
#include "songs/TagText.h"

#include <cstdint>
#include <cstring>

// Checks bytes for strict UTF-8 and turns fixed-width tag fields into UTF-8 text. The check picks
// the path: a field that passes is returned as it stands, while one bad sequence makes the whole
// field be converted as ISO-8859-1.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        uint32_t codePoint = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, so the check after the loop needs no case
        // for length 2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut short by the end fails before the loop can read past it.
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            // E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

namespace {
// How many bytes at the end of `bytes` are the start of a UTF-8 character
// that the end cut off: a lead byte and fewer continuation bytes than it
// announces. 0 when the text does not end that way.
std::size_t CutCharacterBytes(std::string_view bytes)
{
    for (std::size_t tail = 1; tail <= 3 && tail <= bytes.size(); ++tail) {
        const auto byte = static_cast<uint8_t>(bytes[bytes.size() - tail]);
        if ((byte & 0xC0u) == 0x80u)
            continue;  // a continuation byte: the lead is further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        return length > tail ? tail : 0;
    }
    return 0;
}

bool HasMultiByteCharacter(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<uint8_t>(c) >= 0x80)
            return true;
    return false;
}
}  // namespace

std::string_view TagFieldUtf8(const char* field, std::size_t width, std::string& converted)
{
    const void* zero = std::memchr(field, 0, width);
    const std::string_view bytes(
        field,
        zero == nullptr ? width : static_cast<std::size_t>(static_cast<const char*>(zero) - field));
    if (IsValidUtf8(bytes))
        return bytes;
    // A UTF-8 tagger that filled the field to its end may have cut the last
    // character in two. The text before it is UTF-8 when it already holds a
    // character of several bytes, or when the cut one kept a continuation
    // byte; a single high byte after plain ASCII is an ISO-8859-1 letter.
    if (zero == nullptr) {
        const std::size_t cut = CutCharacterBytes(bytes);
        const std::string_view whole = bytes.substr(0, bytes.size() - cut);
        if (cut > 0 && IsValidUtf8(whole) && (cut >= 2 || HasMultiByteCharacter(whole)))
            return whole;
    }
    converted.clear();
    converted.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            converted.push_back(c);
        } else {
            converted.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            converted.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return converted;
}

std::string TagFieldText(const char* field, std::size_t width)
{
    std::string converted;
    // Copied because the view may point into the local `converted`.
    return std::string(TagFieldUtf8(field, width, converted));
}
