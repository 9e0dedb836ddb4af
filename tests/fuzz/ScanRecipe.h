// The recipe a scan fuzz input is read as, shared by the target that drops a
// real tree and the one that walks a tree in memory: the same input makes
// the same tree in both. Steps: 0-2 a song file (name, extension,
// contents), 3 a folder to go into, 4 back up, 5 a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// A song file's contents: Kind 0 empty, 1 a short WAV, 2 the WAV with an
// ID3v1 tag, 3 the Bytes taken from the input.
struct Contents {
    int Kind = 0;
    std::string Bytes;
};

// Reads the steps and has `tree` make them. Tree::Node names a folder or a
// file; tree.Root() is the top folder, and
//   MakeFile(folder, name, contents), MakeFolder(folder, name) -> optional<Node>
//   MakeLink(folder, name, target)  target: a Node*, nullptr for nothing
// give the node made, or nothing when it could not be.
template <class Tree>
void ReadRecipe(FuzzBytes& input, Tree& tree)
{
    using Node = typename Tree::Node;
    std::vector<Node> folders{tree.Root()};  // the way down to the current folder
    std::vector<Node> files;
    for (int step = 0; step < MaxSteps && !input.Empty(); ++step) {
        const Node here = folders.back();
        switch (input.Byte() % 6) {
        case 0:
        case 1:
        case 2: {
            std::string name = TakeName(input);
            name += TakeExtension(input);
            Contents contents{input.Byte() % 4, {}};
            if (contents.Kind == 3)
                contents.Bytes = input.Take(input.Byte());
            if (std::optional<Node> file = tree.MakeFile(here, name, contents))
                files.push_back(*file);
            break;
        }
        case 3: {
            const std::string name = TakeName(input);
            if (folders.size() < MaxDepth)
                if (std::optional<Node> folder = tree.MakeFolder(here, name))
                    folders.push_back(*folder);
            break;
        }
        case 4:
            if (folders.size() > 1)
                folders.pop_back();
            break;
        default: {
            // A link to a folder up the tree (a loop), to a song, or to nothing.
            const uint8_t choice = input.Byte();
            std::string name = TakeName(input);
            name += TakeExtension(input);
            const Node* target = nullptr;
            if (choice % 3 == 0)
                target = &folders[choice % folders.size()];
            else if (choice % 3 == 1 && !files.empty())
                target = &files[choice % files.size()];
            tree.MakeLink(here, name, target);
            break;
        }
        }
    }
}

}  // namespace scan_recipe
