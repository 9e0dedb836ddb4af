// The probe cache: a start takes a song's length from it only while the
// file is as it was, whatever happened to the cache file; the load writes it
// for the next start, and imports add to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/SongList.h"
#include "engine/Engine.h"
#include "engine/Probe.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/LibraryPrefetch.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "store/ProbeCache.h"
#include "tests/songs/ImportFixture.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/AudioFixtures.h"
#include "ui/SongListView.h"

namespace {

// Where the fields of a record are (store/ProbeCache.cpp): the faults below
// hit them on purpose.
constexpr std::size_t HeaderSize = 12, PathLengthAt = 4, FramesAt = 52, PathAt = 60;
// What a poisoned record adds to a song's length: a start that shows it used
// the record.
constexpr uint64_t PoisonSeconds = 100;

uint64_t LengthBytes(const ProbeResult& probe)
{
    return probe.LengthFrames * probe.Channels * 2;
}

FileStamp StampNow(const std::string& path)
{
    FileStamp stamp;
    EXPECT_TRUE(StampFile(path, stamp)) << path;
    return stamp;
}

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A start's load: the read-ahead and the load, then the cache written.
void StartWithReadAhead(GlobalState& state, SongList& list, SongListView& view)
{
    {
        LibraryPrefetch ahead(DatabasePath(), 2);
        ahead.WaitUntilRowsRead();
        LoadLibrary(state, list, view, &ahead);
    }
    FinishProbeCacheWrites();
}

class ProbeCacheTest : public LibraryLoadFixture {
public:
    void SetUp() override
    {
        LibraryLoadFixture::SetUp();
        std::filesystem::create_directories(songs);
        WriteWavFile(songs + "one.wav", 22050, 1, 1.0);
        WriteWavFile(songs + "two.wav", 22050, 1, 2.0);
        WriteWavFile(songs + "three.wav", 22050, 2, 3.0);
        for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
            InsertSong(state, MakeSong(songs, name));
            paths.push_back(songs + name);
        }
        CloseDatabase(state);
    }

    // A start: the read-ahead and the load; each song's length in bytes.
    std::vector<uint64_t> Start()
    {
        SongList list;
        SongListView view;
        StartWithReadAhead(state, list, view);
        std::vector<uint64_t> lengths;
        for (int i = 0; i < list.Size(); ++i)
            lengths.push_back(BASS_ChannelGetLength(list.At(i)->Stream, BASS_POS_BYTE));
        return lengths;
    }

    // What a probe of each song gives; the first `poisoned` with the poison.
    std::vector<uint64_t> Expected(std::size_t poisoned = 0) const
    {
        std::vector<uint64_t> lengths;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ProbeResult probe = ProbeFile(paths[i]);
            if (i < poisoned)
                probe.LengthFrames += probe.SampleRate * PoisonSeconds;
            lengths.push_back(LengthBytes(probe));
        }
        return lengths;
    }

    // A cache whose records hold every song's stamp as it is now and a
    // length the file does not have.
    void WritePoisonedCache()
    {
        std::string records;
        for (const std::string& path : paths) {
            ProbeResult probe = ProbeFile(path);
            probe.LengthFrames += probe.SampleRate * PoisonSeconds;
            AppendProbeRecord(records, path, ContentsStampOf(StampNow(path)), probe);
        }
        ASSERT_TRUE(WriteProbeCache(MadeProbeCachePath(), records));
    }

    // Where record `index` of the cache file starts.
    std::size_t RecordAt(std::size_t index) const
    {
        std::size_t at = HeaderSize;
        for (std::size_t i = 0; i < index; ++i)
            at += FixedPart + paths[i].size() + 4;
        return at;
    }
    static constexpr std::size_t FixedPart = PathAt;  // no ID3v1 block in these songs

    TempFolder music;
    const std::string songs = music.Path() + "songs/";
    std::vector<std::string> paths;
};

TEST_F(ProbeCacheTest, APoisonedCacheIsUsedWhileItChecksAndNotPastADamage)
{
    struct Fault {
        const char* Name;
        std::function<void(std::string&, const ProbeCacheTest&)> Damage;
        std::size_t Used;  // leading songs whose length still comes from the cache
    };
    const auto flip = [](std::size_t at) {
        return [at](std::string& bytes, const ProbeCacheTest&) { bytes[at] ^= 0x10; };
    };
    const auto cut = [](std::function<std::size_t(const std::string&, const ProbeCacheTest&)> at) {
        return [at](std::string& bytes, const ProbeCacheTest& test) {
            bytes.resize(at(bytes, test));
        };
    };
    const auto put32 = [](std::size_t at, uint32_t value) {
        return [at, value](std::string& bytes, const ProbeCacheTest&) {
            std::memcpy(bytes.data() + at, &value, sizeof value);
        };
    };
    const std::vector<Fault> faults = {
        {"intact", [](std::string&, const ProbeCacheTest&) {}, 3},
        {"empty", cut([](auto&, auto&) { return std::size_t{0}; }), 0},
        {"cut in the magic", cut([](auto&, auto&) { return std::size_t{5}; }), 0},
        {"header only", cut([](auto&, auto&) { return HeaderSize; }), 0},
        {"cut in the first record", cut([](auto&, auto& t) { return t.RecordAt(0) + 30; }), 0},
        {"cut in the last record's check",
         cut([](const std::string& b, auto&) { return b.size() - 2; }), 2},
        {"magic flipped", flip(0), 0},
        {"the version before", put32(8, 1), 0},
        {"a bit of the first path flipped", flip(HeaderSize + PathAt + 3), 0},
        {"a bit of the second length flipped",
         [](std::string& bytes, const ProbeCacheTest& t) { bytes[t.RecordAt(1) + FramesAt] ^= 1; },
         1},
        {"the last check flipped",
         [](std::string& bytes, const ProbeCacheTest&) { bytes.back() ^= 0x80; }, 2},
        {"a record longer than the file", put32(HeaderSize, 0x7fffff00), 0},
        {"a record of no length", put32(HeaderSize, 0), 0},
        {"a path longer than its record",
         [](std::string& bytes, const ProbeCacheTest&) {
             const uint16_t length = 4000;
             std::memcpy(bytes.data() + HeaderSize + PathLengthAt, &length, sizeof length);
         },
         0},
        {"garbage after the records",
         [](std::string& bytes, const ProbeCacheTest&) { bytes += std::string(200, '\x5a'); }, 3},
    };
    WritePoisonedCache();
    const std::string intact = ReadFile(ProbeCachePath());
    ASSERT_EQ(intact.size(), RecordAt(3));
    for (const Fault& fault : faults) {
        std::string bytes = intact;
        fault.Damage(bytes, *this);
        WriteFile(ProbeCachePath(), bytes);
        EXPECT_EQ(Start(), Expected(fault.Used)) << fault.Name;
    }
    std::filesystem::remove(ProbeCachePath());
    EXPECT_EQ(Start(), Expected()) << "no cache";
}

TEST_F(ProbeCacheTest, ARecordOfAFileChangedSinceIsNotUsed)
{
    // Same size as two.wav and three.wav's data, another length.
    const auto sameSizeOtherSound = [](const std::string& path) {
        WriteWavFile(path, 44100, 1, 1.0);
    };
    const std::string moved = music.Path() + "moved.wav";
    struct Change {
        const char* Name;
        std::size_t Song;
        std::function<void(const std::string&)> Make;
    };
    const std::vector<Change> changes = {
        {"rewritten with another length", 0,
         [](const std::string& path) { WriteWavFile(path, 22050, 1, 1.5); }},
        {"replaced by another file of the same size", 1,
         [&](const std::string& path) {
             sameSizeOtherSound(moved);
             std::filesystem::rename(moved, path);
         }},
        {"rewritten in place to the same size, its time set back", 1,
         [&](const std::string& path) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             std::filesystem::copy_file(path, moved);
             WriteWavFile(path, 22050, 1, 2.0, nullptr, 660.0);  // another sound
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
             ASSERT_EQ(InodeOf(path), before.st_ino);
             std::filesystem::remove(moved);
         }},
    };
    ASSERT_EQ(std::filesystem::file_size(paths[1]), [&] {
        sameSizeOtherSound(moved);
        const auto size = std::filesystem::file_size(moved);
        std::filesystem::remove(moved);
        return size;
    }());
    for (const Change& change : changes) {
        WritePoisonedCache();
        // Coarse file times: the change gets a time of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        change.Make(paths[change.Song]);
        std::vector<uint64_t> expected = Expected(3);
        expected[change.Song] = LengthBytes(ProbeFile(paths[change.Song]));
        EXPECT_EQ(Start(), expected) << change.Name;
    }
}

TEST_F(ProbeCacheTest, TheLoadWritesTheCacheThatTheNextStartUsesWithoutAProbe)
{
    ASSERT_FALSE(std::filesystem::exists(ProbeCachePath()));
    EXPECT_EQ(Start(), Expected());
    {
        const ProbeCacheFile written(ProbeCachePath());
        ASSERT_EQ(written.Size(), paths.size());
        EXPECT_TRUE(written.Whole());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const CachedProbe& record = written.All()[i];
            EXPECT_EQ(record.Path, paths[i]);
            EXPECT_EQ(record.Stamp(), ContentsStampOf(StampNow(paths[i])));
            EXPECT_EQ(LengthBytes(record.Probe()), Expected()[i]);
            EXPECT_EQ(record.Probe().Id3v1, ProbeFile(paths[i]).Id3v1);
        }
    }
    // A start that probed a song would write the cache again (a new file).
    const ino_t cacheFile = InodeOf(ProbeCachePath());
    EXPECT_EQ(Start(), Expected());
    EXPECT_EQ(InodeOf(ProbeCachePath()), cacheFile);

    // The stamps it holds are the ones the next start finds: its lengths,
    // poisoned, are what that start shows.
    std::string poisoned;
    {
        const ProbeCacheFile written(ProbeCachePath());
        for (const CachedProbe& record : written.All()) {
            ProbeResult probe = record.Probe();
            probe.LengthFrames += probe.SampleRate * PoisonSeconds;
            AppendProbeRecord(poisoned, record.Path, record.Stamp(), probe);
        }
    }
    ASSERT_TRUE(WriteProbeCache(MadeProbeCachePath(), poisoned));
    EXPECT_EQ(Start(), Expected(3));
}

TEST_F(ProbeCacheTest, TheCacheHoldsTheLibrarysSongsOnly)
{
    const std::string far = music.Path() + "Drive/", away = music.Path() + "Drive.away/";
    std::filesystem::create_directories(far);
    WriteWavFile(far + "far.wav", 8000, 1, 1.0);
    WriteWavFile(songs + "gone.wav", 8000, 1, 1.0);
    InsertSong(state, MakeSong(far, "far.wav"));
    InsertSong(state, MakeSong(songs, "gone.wav"));
    CloseDatabase(state);
    const auto cachedPaths = [] {
        std::vector<std::string> cached;
        const ProbeCacheFile file(ProbeCachePath());
        for (const CachedProbe& record : file.All())
            cached.emplace_back(record.Path);
        return cached;
    };
    EXPECT_EQ(Start().size(), 5u);
    ASSERT_EQ(cachedPaths().size(), 5u);

    // An unmounted drive keeps its songs' rows, and so their records; a
    // file gone from its folder loses its row, and its record.
    std::filesystem::rename(far, away);
    std::filesystem::create_directories(far);  // its mount point, left empty
    std::filesystem::remove(songs + "gone.wav");
    EXPECT_EQ(Start().size(), 3u);
    EXPECT_EQ(cachedPaths(),
              (std::vector<std::string>{paths[0], paths[1], paths[2], far + "far.wav"}));

    // Back again, the drive's record is used as it is: nothing is written.
    std::filesystem::rename(away, far);
    const ino_t cacheFile = InodeOf(ProbeCachePath());
    EXPECT_EQ(Start().size(), 4u);
    EXPECT_EQ(InodeOf(ProbeCachePath()), cacheFile);
}

class ImportedProbesTest : public ImportFixture {};

TEST_F(ImportedProbesTest, ScannedAndDroppedSongsReachTheCacheAndSpareTheNextStartAProbe)
{
    const std::string tree = folder.Path() + "tree/";
    std::filesystem::create_directories(tree + "inner");
    Id3v1Fields tag;
    tag.Title = "Tagged";
    WriteWavFile(tree + "a.wav", 22050, 1, 1.0, &tag);
    WriteWavFile(tree + "inner/b.wav", 8000, 2, 2.0);
    WriteFile(tree + "noise.mp3", std::string(3000, '\x55'));  // undecodable: kept too
    const std::string single = folder.Path() + "single.wav";
    WriteWavFile(single, 11025, 1, 0.5);
    const std::vector<std::string> imported = {tree + "a.wav", tree + "inner/b.wav",
                                               tree + "noise.mp3", single};

    DropFiles(tree);
    DropFiles(single);
    FinishProbeCacheWrites();
    {
        const ProbeCacheFile cache(ProbeCachePath());
        ASSERT_EQ(cache.Size(), imported.size());
        for (const std::string& path : imported) {
            const CachedProbe* record = cache.Find(0, path);
            ASSERT_NE(record, nullptr) << path;
            const ProbeResult probe = ProbeFile(path);
            EXPECT_EQ(record->Probe().ErrorCode, probe.ErrorCode) << path;
            EXPECT_EQ(record->Probe().LengthFrames, probe.LengthFrames) << path;
            EXPECT_EQ(record->Probe().HasId3v1, probe.HasId3v1) << path;
            EXPECT_EQ(record->Probe().Id3v1, probe.Id3v1) << path;
            EXPECT_EQ(record->Stamp(), ContentsStampOf(StampNow(path))) << path;
        }
    }
    // The next start finds every song in the cache, in its rows' order.
    CloseDatabase(state);
    const ino_t cacheFile = InodeOf(ProbeCachePath());
    SongList list;
    SongListView view;
    StartWithReadAhead(state, list, view);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(InodeOf(ProbeCachePath()), cacheFile);
}

}  // namespace
