// File extensions as the import sees them.
#include "songs/FileExtension.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace

std::string FileExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // The order matters: npos and 0 are ruled out before name[dot - 1] is read. Both ".mp3" and
    // "a/.mp3" give an empty result.
    if (dot == std::string_view::npos || dot == 0 || IsSeparator(name[dot - 1]))
        return {};
    const std::string_view after = name.substr(dot + 1);
    // In "a.b/c" the last dot belongs to a folder, which the separator after it shows.
    for (const char c : after)
        if (c == ' ' || IsSeparator(c))
            return {};
    return std::string(after);
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
