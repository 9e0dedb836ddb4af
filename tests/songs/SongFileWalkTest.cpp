// The walk's listing of folders: every entry of a large folder, in byte
// order, and a folder gone before it is listed passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "songs/SongFileWalk.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::string> WalkAll(SongFileWalk& walk)
{
    std::vector<std::string> paths;
    while (const std::optional<WalkedSongFile> file = walk.Next())
        paths.push_back(file->Folder + file->Name);
    return paths;
}

// Far more than one read of the folder returns: long names, beside short
// ones, songs and others mixed.
TEST(SongFileWalkTest, ListsEveryEntryOfALargeFolderInByteOrder)
{
    TempFolder tree;
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string stem = std::to_string(i) + (i % 3 == 0 ? std::string(240, 'x') : "");
        const std::string name = stem + (i % 4 == 0 ? ".txt" : ".Mp3");
        WriteFile(tree / name, "");
        if (i % 4 != 0)
            expected.push_back(tree / name);
    }
    std::sort(expected.begin(), expected.end());
    SongFileWalk walk(tree.Path(), SplitExtensions("mp3"));
    const std::vector<std::string> walked = WalkAll(walk);
    EXPECT_EQ(walked.size(), expected.size());
    EXPECT_EQ(walked, expected);
}

TEST(SongFileWalkTest, AFolderGoneBeforeItIsListedIsPassedOver)
{
    TempFolder tree;
    std::filesystem::create_directories(tree / "b/inner");
    WriteFile(tree / "a.wav", "");
    WriteFile(tree / "b/inner/x.wav", "");
    WriteFile(tree / "c.wav", "");
    SongFileWalk walk(tree.Path(), SplitExtensions("wav"));
    const std::optional<WalkedSongFile> first = walk.Next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Name, "a.wav");
    EXPECT_FALSE(walk.NextListed().has_value());
    ASSERT_EQ(walk.FolderToList(), tree / "b/");
    std::filesystem::remove_all(tree / "b");
    EXPECT_EQ(WalkAll(walk), std::vector<std::string>{tree / "c.wav"});
}

}  // namespace
