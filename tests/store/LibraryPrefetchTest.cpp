// The library read ahead on other threads: every probe it hands over equals
// the probe the load would make itself, a file changed since is probed
// again, and a load with it leaves exactly what a load without it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>

#include "core/SongList.h"
#include "engine/ManualOutput.h"
#include "engine/Probe.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/LibraryPrefetch.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/AudioFixtures.h"
#include "ui/SongListView.h"

namespace {

// Each field gets its own non-fatal check, so one differing probe reports every field that differs
// along with the song's path.
void ExpectSameProbe(const ProbeResult& got, const ProbeResult& want, const std::string& path)
{
    EXPECT_EQ(got.ErrorCode, want.ErrorCode) << path;
    EXPECT_EQ(got.SampleRate, want.SampleRate) << path;
    EXPECT_EQ(got.Channels, want.Channels) << path;
    EXPECT_EQ(got.LengthFrames, want.LengthFrames) << path;
    EXPECT_EQ(got.HasId3v1, want.HasId3v1) << path;
    EXPECT_EQ(got.Id3v1, want.Id3v1) << path;
}

class LibraryPrefetchTest : public LibraryLoadFixture {
protected:
    // The name must end in a slash, since callers join the returned path and a file name directly.
    std::string Folder(const std::string& name)
    {
        std::filesystem::create_directories(music.Path() + name);
        return music.Path() + name;
    }
    void Store(const std::string& folder, const std::string& name)
    {
        InsertSong(state, MakeSong(folder, name));
    }
    // One row of every kind the load tells apart, in a known order.
    std::vector<std::string> StoreEveryKindOfRow()
    {
        const std::string a = Folder("A/"), b = Folder("B/");
        Id3v1Fields tag;
        tag.Title = "Tagged";
        tag.Genre = 17;
        // At 2.4 seconds the length is no whole number, so a rounding difference between the two
        // ways of probing could show.
        WriteWavFile(a + "tagged.wav", 22050, 1, 2.4, &tag);
        WriteWavFile(a + "Don't stop.wav", 44100, 2, 1.0);
        WriteWavFile(b + "gone.wav", 8000, 1, 1.0);
        // A regular file that cannot be decoded: it still has a probe to hand over, and the load
        // lists it without a stream.
        WriteFile(b + "noise.mp3", std::string(3000, '\x55'));
        WriteFile(b + "empty.wav", "");
        std::filesystem::create_directories(b + "dir.wav");
        const std::vector<std::pair<std::string, std::string>> rows = {
            {a, "tagged.wav"}, {a, "Don't stop.wav"},
            {b, "gone.wav"},   {b, "noise.mp3"},
            {a, "tagged.wav"}, {b, "empty.wav"},
            {b, "dir.wav"},    {music.Path() + "Unmounted/", "far.wav"},
        };
        // The drive's mount point stays, empty, while it is away.
        std::filesystem::create_directories(music.Path() + "Unmounted");
        // The index of a path here is its row number in the table, which is what Take expects.
        std::vector<std::string> paths;
        for (const auto& [folder, name] : rows) {
            Store(folder, name);
            paths.push_back(folder + name);
        }
        // Closing checkpoints the database, so the file alone holds all rows for a prefetch or a
        // file copy that follows.
        CloseDatabase(state);
        // Removed only after its row is stored. B/ still holds other files, so the load takes the
        // song as deleted, not as on an absent drive.
        std::filesystem::remove(b + "gone.wav");
        return paths;
    }

    // What a load leaves behind: songs, rows, table and boxes.
    struct Outcome {
        std::vector<std::string> Songs;
        std::vector<QString> Rows;
        std::vector<StoredRow> Table;
        QStringList Boxes;
        QString Activity;
        bool operator==(const Outcome&) const = default;
    };
    // List and view are new on each call, but the database, the boxes and the activity text belong
    // to the fixture, so a caller comparing two loads must reset those in between.
    Outcome Load(LibraryPrefetch* ahead)
    {
        SongList list;
        SongListView view;
        LoadLibrary(state, list, view, ahead);
        Outcome outcome;
        for (int i = 0; i < list.Size(); ++i) {
            const SongRecord& song = *list.At(i);
            EXPECT_EQ(song.Stream != 0, song.FileName != "noise.mp3") << song.FileName;
            // Only whether a stream exists is recorded, because its handle may differ from load to
            // load. The tagged song gives its path followed by "2 1": 2.4 seconds stored as 2,
            // stream present.
            outcome.Songs.push_back(song.FolderPath + song.FileName + " " +
                                    std::to_string(song.LengthSeconds) + " " +
                                    std::to_string(song.Stream != 0));
        }
        for (int i = 0; i < view.Rows().RowCount(); ++i)
            outcome.Rows.push_back(view.Rows().RowText(i));
        // Read after the load, so rows it deleted are missing here and a wrong delete shows up in
        // the comparison.
        outcome.Table = QueryRows(Path(), "SELECT * FROM Music ORDER BY rowid");
        outcome.Boxes = dialogs.Texts();
        outcome.Activity = activity.text();
        return outcome;
    }

    TempFolder music;
};

TEST_F(LibraryPrefetchTest, HandsOverTheProbeTheLoadWouldMakeForEveryRowInTableOrder)
{
    const std::vector<std::string> paths = StoreEveryKindOfRow();
    for (unsigned threads : {1u, 3u}) {
        LibraryPrefetch ahead(DatabasePath(), threads);
        ahead.WaitUntilRowsRead();
        ASSERT_EQ(ahead.RowCount(), paths.size());
        ahead.WaitUntilProbed();
        for (std::size_t row = 0; row < paths.size(); ++row) {
            const std::optional<ProbeResult> probed = ahead.Take(row, paths[row]);
            // Five of the eight rows name regular files: tagged.wav twice, Don't stop.wav,
            // noise.mp3 and empty.wav. The removed file, the directory and the song on the absent
            // drive must give no probe.
            const bool regularFile = std::filesystem::is_regular_file(paths[row]);
            ASSERT_EQ(probed.has_value(), regularFile) << paths[row];
            if (probed)
                ExpectSameProbe(*probed, ProbeFile(paths[row]), paths[row]);
        }
        // A row asked for under another path is not handed over.
        LibraryPrefetch again(DatabasePath(), threads);
        again.WaitUntilProbed();
        // Row 1 is Don't stop.wav while paths[0] is tagged.wav, so the row exists but the path
        // does not match.
        EXPECT_FALSE(again.Take(1, paths[0]));
        // Rows run from 0 to 7, so 8 is one past the end and must give nothing.
        EXPECT_FALSE(again.Take(paths.size(), paths[0]));
    }
}

TEST_F(LibraryPrefetchTest, LoadWithItLeavesExactlyWhatALoadWithoutItLeaves)
{
    StoreEveryKindOfRow();
    // A load deletes the row of gone.wav, so every later load needs the table as it was before the
    // first.
    const std::string saved = Path() + ".saved";
    std::filesystem::copy_file(Path(), saved);

    const Outcome direct = Load(nullptr);
    ASSERT_EQ(direct.Songs.size(), 4u);  // tagged.wav twice, Don't stop.wav, noise.mp3
    for (const unsigned threads : {1u, 4u, 2u}) {
        // The connection must be closed before its file is replaced underneath it.
        CloseDatabase(state);
        std::filesystem::copy_file(saved, Path(),
                                   std::filesystem::copy_options::overwrite_existing);
        // Leftover boxes or activity text from the previous load would otherwise count towards
        // this outcome.
        dialogs.Messages.clear();
        activity.clear();
        LibraryPrefetch ahead(DatabasePath(), threads);
        // Waits for the rows only, not the probes, so the load may ask for songs whose probes are
        // still under way.
        ahead.WaitUntilRowsRead();
        EXPECT_EQ(Load(&ahead), direct) << threads << " threads";
    }
}

TEST_F(LibraryPrefetchTest, AMissingOrForeignDatabaseGivesNoRows)
{
    const std::string notThere = Path() + ".none";
    const std::string foreign = Folder("x/") + "foreign.sqlite";
    WriteFile(foreign, "not a database at all");
    for (const std::string& path : {std::string(), notThere, foreign}) {
        LibraryPrefetch ahead(path);
        ahead.WaitUntilRowsRead();
        EXPECT_EQ(ahead.RowCount(), 0u) << path;
        EXPECT_FALSE(ahead.Take(0, "/x.wav"));
    }
    // SQLite by default creates a database that is missing; reading ahead must not leave such a
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(notThere));
}

}  // namespace
