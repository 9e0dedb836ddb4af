// The recipe a scan fuzz input is read as, shared by the target that drops a
// real tree and the one that walks a tree in memory: the same input makes
// the same tree in both. Steps (StepKinds): 0-2 a song file (name,
// extension, contents), 3 a folder to go into, 4 back up, 5 a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzBytes.h"

namespace scan_recipe {

constexpr int MaxSteps = 48;
constexpr size_t MaxDepth = 20;
// NAME_MAX is 255 on Linux file systems; an extension still fits after this.
constexpr size_t LongestName = 250;

// A name from the input: any bytes but '/' and NUL, which no name can hold.
// A zero length asks for the longest name, its bytes repeated.
inline std::string TakeName(FuzzBytes& input)
{
    const uint8_t length = input.Byte() % 40;
    std::string name = input.Take(length == 0 ? 8 : length);
    if (length == 0 && !name.empty())
        while (name.size() < LongestName)
            name += name.substr(0, LongestName - name.size());
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name = "_" + name;
    return name;
}

inline std::string TakeExtension(FuzzBytes& input)
{
    static const char* const extensions[] = {".mp3", ".wma", ".wav", ".ogg",
                                             ".MP3", ".Ogg", "",     ".txt"};
    return extensions[input.Byte() % 8];
}

constexpr int StepKinds = 6;
// Contents: 0 empty, 1 a short WAV, 2 the WAV with an ID3v1 tag, 3 a byte
// count and that many bytes of the input.
constexpr int ContentKinds = 4;

}  // namespace scan_recipe
