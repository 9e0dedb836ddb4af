// A folder scan's walk and probes made ahead by a worker: the song files
// handed over in the walk's order, each probe equal to the one the scan
// would make itself; a file changed or removed since is probed again by the
// scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/Probe.h"
#include "songs/SongFileWalk.h"
#include "songs/SongFileWalker.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class SongFileWalkerTest : public ::testing::Test {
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

// Everything the worker hands over, in order.
std::vector<SongFileWalker::SongFile> TakeAll(SongFileWalker& ahead)
{
    std::vector<SongFileWalker::SongFile> files;
    while (std::optional<SongFileWalker::SongFile> file = ahead.Next())
        files.push_back(std::move(*file));
    return files;
}

TEST_F(SongFileWalkerTest, HandsOverTheWalksSongFilesInItsOrderWithTheirProbes)
{
    // Not UTF-8: a file's name, and a folder's.
    WriteFile(tree / "b album/03 \xff.wav", MakeWav(8000, 1, 0.5));
    std::filesystem::create_directories(tree / "d \xfe");
    WriteFile(tree / "d \xfe/01.wav", MakeWav(8000, 1, 0.5));
    const std::vector<std::string> paths = SongPaths();
    ASSERT_EQ(paths, (std::vector<std::string>{
                         tree / "a.wav", tree / "b album/01.WAV", tree / "b album/02.wav",
                         tree / "b album/03 \xff.wav", tree / "c.wav", tree / "d \xfe/01.wav"}));
    // With the worker's threads, and without: the scan then walks and
    // probes each file itself, in the same order.
    for (const unsigned threads : {SongFileWalker::Threads, 0u}) {
        SongFileWalker ahead(tree.Path(), SplitExtensions("mp3,wav"), threads);
        ASSERT_EQ(ahead.Running(), threads > 0);
        ahead.WaitUntilAhead();
        const std::vector<SongFileWalker::SongFile> files = TakeAll(ahead);
        ASSERT_EQ(files.size(), paths.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const SongFileWalker::SongFile& file = files[i];
            EXPECT_EQ(file.Folder + file.Name, paths[i]);
            EXPECT_EQ(file.Folder.back(), '/');
            if (i == 3 || i == 5) {
                // Handed over so that the scan can count it, never opened.
                EXPECT_FALSE(file.ValidName);
                EXPECT_FALSE(file.Probed.Probed);
                continue;
            }
            EXPECT_TRUE(file.ValidName) << paths[i];
            const ProbeResult* probed = ahead.UsableProbe(file);
            if (threads == 0) {
                EXPECT_EQ(probed, nullptr);  // the scan's to probe
                continue;
            }
            ASSERT_NE(probed, nullptr) << paths[i];
            ExpectSameProbe(*probed, paths[i]);
        }
        EXPECT_FALSE(ahead.Next().has_value());  // the walk is over
    }
}

// However many threads walk and probe, each song file comes once, in order.
TEST_F(SongFileWalkerTest, EverySongFileComesOnceInWalkOrder)
{
    for (int artist = 0; artist < 8; ++artist)
        for (int album = 0; album < 4; ++album) {
            const std::string folder =
                tree / ("z/" + std::to_string(artist) + "/" + std::to_string(album) + "/");
            std::filesystem::create_directories(folder);
            for (int track = 0; track < 3; ++track)
                WriteFile(folder + std::to_string(track) + ".wav", "");
        }
    const std::vector<std::string> paths = SongPaths();
    ASSERT_EQ(paths.size(), 4u + 8 * 4 * 3);
    for (const unsigned threads : {1u, 2u, 4u})
        for (int round = 0; round < 5; ++round) {
            SongFileWalker ahead(tree.Path(), SplitExtensions("wav"), threads);
            std::vector<std::string> taken;
            for (const SongFileWalker::SongFile& file : TakeAll(ahead))
                taken.push_back(file.Folder + file.Name);
            ASSERT_EQ(taken, paths) << threads << " threads, round " << round;
        }
}

TEST_F(SongFileWalkerTest, FilesChangedOrRemovedSinceTheirProbeAreProbedByTheScan)
{
    SongFileWalker ahead(tree.Path(), SplitExtensions("wav"));
    ahead.WaitUntilAhead();
    // Rewritten, or gone, after the worker read them: their probes are stale.
    WriteFile(tree / "a.wav", MakeWav(44100, 2, 2.0));
    std::filesystem::remove(tree / "b album/01.WAV");
    const std::vector<SongFileWalker::SongFile> files = TakeAll(ahead);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(ahead.UsableProbe(files[0]), nullptr);
    EXPECT_EQ(ahead.UsableProbe(files[1]), nullptr);
    // The others are unaffected.
    const ProbeResult* probed = ahead.UsableProbe(files[2]);
    ASSERT_NE(probed, nullptr);
    ExpectSameProbe(*probed, tree / "b album/02.wav");
}

// Changes made after the worker read a file, each of which the scan must
// notice when it looks at the file again.
TEST_F(SongFileWalkerTest, AnyChangeOnTheWayToAProbedFileSendsItBackToTheScan)
{
    const std::string song = "deep/artist/album/01.wav";
    const std::string other = MakeWav(44100, 2, 2.0);
    const auto replaceFolder = [&](const std::string& folder) {
        std::filesystem::rename(tree / folder, tree / (folder + " old"));
        std::filesystem::create_directories(tree / "deep/artist/album");
        WriteFile(tree / song, other);
    };
    const struct {
        const char* change;
        std::function<void()> make;
        const char* tree = "deep";
        std::function<void()> before = [] {};
    } cases[] = {
        {"rewritten", [&] { WriteFile(tree / song, other); }},
        {"removed", [&] { std::filesystem::remove(tree / song); }},
        {"replaced by a rename",
         [&] {
             WriteFile(tree / "deep/artist/album/new", other);
             std::filesystem::rename(tree / "deep/artist/album/new", tree / song);
         }},
        {"its folder replaced", [&] { replaceFolder("deep/artist/album"); }},
        // Neither the song's folder nor the tree holds a song itself.
        {"a folder on the way replaced", [&] { replaceFolder("deep/artist"); }},
        {"the tree replaced", [&] { replaceFolder("deep"); }},
        {"a folder above the tree replaced", [&] { replaceFolder("deep"); }, "deep/artist"},
        // Through a name outside the tree.
        {"written through another of its names", [&] { WriteFile(tree / "outside.wav", other); },
         "deep", [&] { std::filesystem::create_hard_link(tree / song, tree / "outside.wav"); }},
        {"its permissions changed",
         [&] {
             std::filesystem::permissions(tree / song, std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::remove);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(tree / "deep");
        std::filesystem::remove_all(tree / "deep old");
        std::filesystem::create_directories(tree / "deep/artist/album");
        WriteFile(tree / song, MakeWav(22050, 1, 0.5));
        std::filesystem::remove(tree / "outside.wav");
        c.before();
        SongFileWalker ahead(tree / c.tree, SplitExtensions("wav"));
        ahead.WaitUntilAhead();
        c.make();
        const std::optional<SongFileWalker::SongFile> file = ahead.Next();
        ASSERT_TRUE(file.has_value()) << c.change;
        EXPECT_EQ(ahead.UsableProbe(*file), nullptr) << c.change;
    }
}

// Walked and probed a few files ahead of the scan; while the scan skips
// every file it takes, the files walked meanwhile are left unprobed.
TEST_F(SongFileWalkerTest, TheWorkerStaysAFewFilesAheadOfTheScanAndProbesForItsAdds)
{
    std::filesystem::create_directories(tree / "many");
    for (std::size_t i = 0; i < SongFileWalker::Ahead + 20; ++i)
        WriteFile(tree / ("many/" + std::to_string(1000 + i) + ".wav"), "");
    for (const bool adding : {true, false}) {
        SongFileWalker ahead(tree / "many", SplitExtensions("wav"));
        ahead.WaitUntilAhead();
        // The scan takes the first ones; the last ones are walked once it
        // nears them.
        for (std::size_t i = 0; i + 1 < SongFileWalker::Ahead + 20; ++i) {
            const std::optional<SongFileWalker::SongFile> file = ahead.Next();
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->Name, std::to_string(1000 + i) + ".wav");
            if (adding)
                ahead.UsableProbe(*file);
        }
        ahead.WaitUntilAhead();
        const std::optional<SongFileWalker::SongFile> last = ahead.Next();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->Name, std::to_string(1000 + SongFileWalker::Ahead + 19) + ".wav");
        const ProbeResult* probed = ahead.UsableProbe(*last);
        if (!adding) {
            EXPECT_EQ(probed, nullptr);
            continue;
        }
        ASSERT_NE(probed, nullptr);
        EXPECT_NE(probed->ErrorCode, 0);  // an empty file is no song
        EXPECT_FALSE(ahead.Next().has_value());
    }
}

}  // namespace
