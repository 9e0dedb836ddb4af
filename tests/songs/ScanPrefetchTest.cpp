// A folder scan's probes made ahead on a worker: handed over in the scan's
// order and equal to the probe the scan would make itself; a file changed
// since, or a path the walk did not have there, is probed again by the scan.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Probe.h"
#include "songs/ScanPrefetch.h"
#include "songs/SongFileWalk.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class ScanPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(tree / "b album");
        WriteFile(tree / "a.wav", MakeWav(22050, 1, 0.5));
        WriteFile(tree / "b album/01.WAV", MakeWav(44100, 2, 0.25));
        WriteFile(tree / "b album/02.wav", MakeWav(8000, 1, 1.0));
        WriteFile(tree / "b album/notes.txt", "not a song");
        WriteFile(tree / "c.wav", "RIFF but nothing more");
    }

    std::vector<std::string> SongPaths()
    {
        std::vector<std::string> paths;
        WalkSongFiles(tree.Path(), SplitExtensions("mp3,wav"),
                      [&](const std::string& folder, const std::string& name) {
                          paths.push_back(folder + name);
                          return true;
                      });
        return paths;
    }

    TempFolder tree;
};

void ExpectSameProbe(const ProbeResult& got, const std::string& path)
{
    const ProbeResult want = ProbeFile(path);
    EXPECT_EQ(got.ErrorCode, want.ErrorCode) << path;
    EXPECT_EQ(got.SampleRate, want.SampleRate) << path;
    EXPECT_EQ(got.Channels, want.Channels) << path;
    EXPECT_EQ(got.LengthFrames, want.LengthFrames) << path;
    EXPECT_EQ(got.HasId3v1, want.HasId3v1) << path;
}

TEST_F(ScanPrefetchTest, HandsOverEachProbeInTheScansOrder)
{
    const std::vector<std::string> paths = SongPaths();
    ASSERT_EQ(paths, (std::vector<std::string>{tree / "a.wav", tree / "b album/01.WAV",
                                               tree / "b album/02.wav", tree / "c.wav"}));
    ScanPrefetch ahead(tree.Path(), SplitExtensions("mp3,wav"));
    ahead.WaitUntilAhead();
    for (const std::string& path : paths) {
        const std::optional<ProbeResult> probed = ahead.Next(path);
        ASSERT_TRUE(probed.has_value()) << path;
        ExpectSameProbe(*probed, path);
    }
    EXPECT_FALSE(ahead.Next(tree / "d.wav").has_value());  // past the end of the walk
}

TEST_F(ScanPrefetchTest, ChangedFilesAndOtherPathsAreProbedByTheScan)
{
    ScanPrefetch ahead(tree.Path(), SplitExtensions("wav"));
    ahead.WaitUntilAhead();
    // Rewritten after the worker read it: its probe is stale.
    WriteFile(tree / "a.wav", MakeWav(44100, 2, 2.0));
    EXPECT_FALSE(ahead.Next(tree / "a.wav").has_value());
    // Not the file the walk had in this place.
    EXPECT_FALSE(ahead.Next(tree / "elsewhere.wav").has_value());
    // The places after it are unaffected.
    const std::optional<ProbeResult> probed = ahead.Next(tree / "b album/02.wav");
    ASSERT_TRUE(probed.has_value());
    ExpectSameProbe(*probed, tree / "b album/02.wav");
}

TEST_F(ScanPrefetchTest, TheWorkerStaysAFewFilesAheadOfTheScan)
{
    std::filesystem::create_directories(tree / "many");
    for (std::size_t i = 0; i < ScanPrefetch::Ahead + 20; ++i)
        WriteFile(tree / ("many/" + std::to_string(1000 + i) + ".wav"), "");
    ScanPrefetch ahead(tree / "many", SplitExtensions("wav"));
    ahead.WaitUntilAhead();
    // The scan skips the first ones; the last ones are probed once it nears them.
    for (std::size_t i = 0; i + 1 < ScanPrefetch::Ahead + 20; ++i)
        ahead.Next(tree / ("many/" + std::to_string(1000 + i) + ".wav"));
    const std::string last =
        tree / ("many/" + std::to_string(1000 + ScanPrefetch::Ahead + 19) + ".wav");
    ahead.WaitUntilAhead();
    const std::optional<ProbeResult> probed = ahead.Next(last);
    ASSERT_TRUE(probed.has_value());
    EXPECT_NE(probed->ErrorCode, 0);  // an empty file is no song
}

}  // namespace
