// Loading the library: table order, fields, streams and rows; which songs
// are forgotten and which are kept; the failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <QLabel>

#include "core/Event.h"
#include "core/SongList.h"
#include "engine/ManualOutput.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FifoTrap.h"
#include "ui/ListRows.h"
#include "ui/SongListView.h"

namespace {

class LoadLibraryTest : public LibraryLoadFixture {
protected:
    // A playable WAV file of `seconds` in `folder` (made when missing).
    std::string Wav(const std::string& folder, const std::string& name, double seconds = 1.0)
    {
        std::filesystem::create_directories(music.Path() + folder);
        WriteWavFile(music.Path() + folder + name, 22050, 1, seconds);
        return music.Path() + folder;
    }
    void Store(const std::string& folder, const std::string& name, int likes = 0)
    {
        InsertSong(state, MakeSong(folder, name, likes));
    }
    void Load() { LoadLibrary(state, list, view); }
    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.Size(); ++i)
            names.push_back(list.At(i)->FolderPath.Str().substr(music.Path().size()) +
                            list.At(i)->FileName.Str());
        return names;
    }
    std::vector<StoredRow> StoredNames()
    {
        return QueryRows(Path(), "SELECT substr(path," + std::to_string(music.Path().size() + 1) +
                                     ") || filename FROM Music ORDER BY rowid");
    }
    void ExpectRowsMirrorTheList(bool extended)
    {
        ASSERT_EQ(view.Rows().RowCount(), list.Size());
        for (int i = 0; i < list.Size(); ++i)
            EXPECT_EQ(view.Rows().RowText(i), SongRowText(*list.At(i), i, extended, true)) << i;
    }

    // Declared first and so destroyed last: the list and view are gone before the folder with
    // their files.
    TempFolder music;
    SongList list;
    SongListView view;
};

// One text column, the shape of the rows StoredNames returns.
StoredRow Name(const std::string& name)
{
    return {StoredValue{SQLITE_TEXT, name}};
}

}  // namespace

TEST_F(LoadLibraryTest, LoadsEverySongInTableOrderWithFieldsStreamAndNumberedRow)
{
    SongRecord first = MakeSong(Wav("A/", "one.wav", 2.4), "one.wav", 3);
    first.Title.Set("Title one");
    first.Artist.Set("Artist");
    first.Album.Set("Album");
    first.Year.Set("0999");
    first.Comment.Set("Comment");
    first.Genre = 17;
    InsertSong(state, first);
    SongRecord second = MakeSong(Wav("B/", "two.wav", 1.0), "two.wav", 5);
    InsertSong(state, second);
    // The same file stored twice loads twice.
    InsertSong(state, second);
    // A file the engine cannot decode loads all the same, with length 0.
    WriteFile(music.Path() + "B/noise.mp3", std::string(3000, '\x55'));
    InsertSong(state, MakeSong(music.Path() + "B/", "noise.mp3"));
    // Proves the inserts showed no box, so the later check speaks for Load alone.
    ASSERT_TRUE(dialogs.Messages.empty());

    Load();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(LoadedNames(),
              (std::vector<std::string>{"A/one.wav", "B/two.wav", "B/two.wav", "B/noise.mp3"}));
    const SongRecord& one = *list.At(0);
    EXPECT_EQ(one.Format, "wav");
    EXPECT_EQ(one.Title.Text(), "Title one");
    EXPECT_EQ(one.Artist.Text(), "Artist");
    EXPECT_EQ(one.Album.Text(), "Album");
    // The year column is an integer, so "0999" loses its leading zero on the way through the
    // table.
    EXPECT_EQ(one.Year.Text(), "999");
    EXPECT_EQ(one.Comment.Text(), "Comment");
    EXPECT_EQ(one.Genre, 17);
    EXPECT_EQ(one.Likes, 3);
    EXPECT_EQ(one.LengthSeconds, 2);
    EXPECT_NE(one.Stream, 0u);
    EXPECT_EQ(list.At(1)->Year.Text(), "");
    EXPECT_EQ(list.At(1)->LengthSeconds, 1);
    // Both rows name the same file, yet each record must own a separate stream.
    EXPECT_NE(list.At(1)->Stream, list.At(2)->Stream);
    EXPECT_NE(list.At(2)->Stream, 0u);
    EXPECT_EQ(list.At(3)->Stream, 0u);
    EXPECT_EQ(list.At(3)->LengthSeconds, 0);

    // The list's index is left on the last song added: 3 of four songs counted from 0.
    EXPECT_EQ(list.Index(), 3);
    EXPECT_EQ(activity.text(), "Add Song: noise.mp3");
    ExpectRowsMirrorTheList(false);
    EXPECT_TRUE(view.Rows().RowText(0).startsWith("1\nTitle one\n"));
    EXPECT_TRUE(view.Rows().RowText(3).startsWith("4\n"));
}

TEST_F(LoadLibraryTest, ExtendedViewWritesExtendedRows)
{
    Store(Wav("A/", "one.wav"), "one.wav");
    // Must be set before Load, since the rows are written while loading.
    state.ExtendedView = 1;
    Load();
    ASSERT_EQ(list.Size(), 1);
    ExpectRowsMirrorTheList(true);
}

TEST_F(LoadLibraryTest, OnlyASongWhoseFolderHoldsFilesButNotItsOwnIsForgotten)
{
    const std::string folderA = Wav("A/", "same.wav");
    const std::string folderB = Wav("B/", "same.wav");
    Store(folderA, "same.wav");
    Store(folderB, "same.wav");
    WriteFile(folderA + "empty.wav", "");
    Store(folderA, "empty.wav");
    // An unmounted drive whose mount point went with it, below a folder
    // of removable drives that holds another one.
    driveTables.RemovableRoots = {music.Path() + "media"};
    UseDriveTables(driveTables);
    std::filesystem::create_directories(music.Path() + "media/other stick");
    Store(music.Path() + "media/Unmounted/", "far.wav");
    std::filesystem::create_directories(folderA + "dir.wav");
    Store(folderA, "dir.wav");
    // A pipe where a song was is kept like an empty file, and never waited on.
    FifoTrap pipe(folderA + "pipe.wav");
    Store(folderA, "pipe.wav");
    // Songs at the root of a drive: its mount point stays, empty, while the
    // drive is away.
    const std::string mountPoint = Wav("Drive/", "root.wav");
    Store(mountPoint, "root.wav");
    std::filesystem::remove(mountPoint + "root.wav");
    std::filesystem::remove(folderA + "same.wav");

    Load();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"B/same.wav"});
    EXPECT_EQ(StoredNames(), (std::vector<StoredRow>{Name("B/same.wav"), Name("A/empty.wav"),
                                                     Name("media/Unmounted/far.wav"),
                                                     Name("A/dir.wav"),
                                                     Name("A/pipe.wav"), Name("Drive/root.wav")}));
    ExpectRowsMirrorTheList(false);
    EXPECT_FALSE(pipe.Sprung());
}

// A song whose folder is gone too: kept only when the nearest folder above
// it that exists is where an absent drive would be mounted.
TEST_F(LoadLibraryTest, ASongWhoseFolderIsGoneIsKeptOnlyWhileItsDriveIsAway)
{
    // A mount point of the fstab that still has files of its own under it.
    const std::string disk = music.Path() + "Disk space";
    std::filesystem::create_directories(disk);
    WriteFile(disk + "/under the mount.txt", "x");
    WriteFile(driveTables.Fstab, "# <file system> <mount point>\n"
                                 "UUID=1234 " + music.Path() + "Disk\\040space/ ext4 defaults 0 2\n");
    struct Case {
        const char* Name;
        std::string Mounts;
        bool Kept;
    };
    const std::vector<Case> cases = {
        {"the drive not mounted", "proc /proc proc rw 0 0\n", true},
        {"the drive mounted: the album folder was deleted",
         "/dev/sdb1 " + music.Path() + "Disk\\040space ext4 rw 0 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(RunSql(Path(), "DELETE FROM Music"));
        WriteFile(driveTables.Mounts, c.Mounts);
        Store(disk + "/Artist/Album/", "track.wav");
        Load();
        EXPECT_EQ(StoredNames().size(), c.Kept ? 1u : 0u);
    }

    // An album folder deleted from a music folder with other files: its
    // rows go, every one of them, while those of the songs still there stay.
    ASSERT_TRUE(RunSql(Path(), "DELETE FROM Music"));
    Store(Wav("kept album/", "one.wav"), "one.wav");
    const std::string album = Wav("deleted album/", "a.wav");
    Wav("deleted album/", "b.wav");
    Store(album, "a.wav");
    Store(album, "b.wav");
    std::filesystem::remove_all(album);
    Load();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(StoredNames(), (std::vector<StoredRow>{Name("kept album/one.wav")}));
}

TEST_F(LoadLibraryTest, LikesAndGenreAreRoundedNumbersAndAnythingElseIsZero)
{
    const std::string folder = Wav("A/", "x.wav");
    // SQL literals, each used for both likes and genre. Halves round away from zero, so -1.5 gives
    // -2, the text '2.6' gives 3, and 1e300 is held at the largest int.
    const std::vector<std::pair<std::string, int>> cases = {
        {"7", 7},      {"'2.6'", 3}, {"-1.5", -2},         {"''", 0},
        {"'many'", 0}, {"NULL", 0},  {"1e300", INT32_MAX},
    };
    // Raw SQL, because a SongRecord could not carry text, NULL or fractions here. All rows name
    // the one existing file, so all load, in the order of the cases.
    for (const auto& [value, expected] : cases)
        ASSERT_TRUE(RunSql(Path(), "INSERT INTO Music VALUES ('x.wav','" + folder +
                                       "','wav','','',''," + value + "," + value + ",'','')"));
    Load();
    ASSERT_EQ(list.Size(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(list.At(i)->Likes, cases[i].second) << cases[i].first;
        EXPECT_EQ(list.At(i)->Genre, cases[i].second) << cases[i].first;
    }
}

TEST_F(LoadLibraryTest, AwkwardNamesComeBackUnchanged)
{
    // A folder path of about 1,000 characters, made of legal name lengths.
    std::string deep;
    for (char c : {'a', 'b', 'c', 'd', 'e'})
        deep += std::string(199, c) + "/";
    // Covers SQL quotes, backslashes, LIKE wildcards and multi-byte characters.
    const std::vector<std::string> names = {"Don't Stop.wav", "say \"hi\".wav", "back\\slash.wav",
                                            "100% _pure_.wav", "Sinéad 東京 🎵.wav"};
    for (const std::string& name : names)
        Store(Wav("it's 100% \"odd\"\\/" + deep, name), name);
    Load();
    ASSERT_EQ(list.Size(), static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(list.At(i)->FileName, names[i]);
        EXPECT_EQ(list.At(i)->FolderPath, music.Path() + "it's 100% \"odd\"\\/" + deep);
        // A stream shows that the path also opened the file, not just that its text survived.
        EXPECT_NE(list.At(i)->Stream, 0u);
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(LoadLibraryTest, PollsOncePerLoadedSong)
{
    Store(Wav("A/", "one.wav"), "one.wav");
    Store(Wav("A/", "two.wav"), "two.wav");
    Store(music.Path() + "A/", "gone.wav");
    // More events than songs, so the queue cannot run dry and its size tells the number of polls.
    for (int source = 1; source <= 5; ++source) {
        Event event;
        event.Kind = GadgetEvent;
        event.Source = source;
        state.Queue.Post(event);
    }
    Load();
    // gone.wav is forgotten without a poll, so two loaded songs take two of the five events.
    EXPECT_EQ(state.Queue.Size(), 3u);
}

TEST_F(LoadLibraryTest, EmptyTableLoadsNothing)
{
    Load();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Index(), -1);
    EXPECT_EQ(view.Rows().RowCount(), 0);
    EXPECT_EQ(activity.text(), "");
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(LoadLibraryTest, FailuresLeaveListAndViewUnchanged)
{
    Store(Wav("A/", "one.wav"), "one.wav");
    // Load must open the path anew instead of using a connection that still holds the renamed
    // file.
    CloseDatabase(state);

    std::filesystem::rename(Path(), Path() + ".away");
    Load();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Can't open database !"});
    EXPECT_EQ(dialogs.Messages[0].Title, "Tornalux  - 1.0");

    dialogs.Messages.clear();
    std::filesystem::rename(Path() + ".away", Path());
    // The file now opens but the query fails. Unlike a missing file, this shows no box and leaves
    // no open connection.
    ASSERT_TRUE(RunSql(Path(), "ALTER TABLE Music RENAME TO Elsewhere"));
    Load();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(view.Rows().RowCount(), 0);
    EXPECT_FALSE(state.Database);
}

TEST_F(LoadLibraryTest, LoadsWhereTheWalFilesCannotBeMade)
{
    const std::string folder = Wav("A/", "one.wav");
    Store(folder, "one.wav");
    Store(Wav("A/", "two.wav"), "two.wav");
    CloseDatabase(state);  // checkpointed: the file holds both, in WAL mode
    const std::string dataFolder = std::filesystem::path(Path()).parent_path().string();

    // Limits cannot be taken back by the process that sets them, so each case runs in a child of
    // its own.
    struct Case {
        const char* Name;
        std::function<void()> Limit;  // run in the loading process
    };
    const std::vector<Case> cases = {
        {"read-only data folder",
         [&] {
             // Root writes anywhere: load as nobody, for whom the modes count.
             if (::geteuid() == 0 && ::setuid(65534) != 0)
                 ::_exit(90);
         }},
        {"full disk",
         [] {
             // No file may grow past 16 KB: the -shm file needs 32.
             ::signal(SIGXFSZ, SIG_IGN);
             // With the signal ignored, a write past the limit fails with an error instead of
             // ending the process.
             const rlimit limit{16 * 1024, 16 * 1024};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    // Everyone may reach the songs and the database; nobody may add files
    // to the data folder in the first case.
    for (const std::string& path :
         {home.Path(), music.Path(), folder, dataFolder + "/..", dataFolder})
        ::chmod(path.c_str(), 0755);
    ::chmod(Path().c_str(), 0666);
    for (const Case& c : cases) {
        // The first case takes away the right to add files. The second keeps it, so that only the
        // size limit stands in the way.
        SCOPED_TRACE(c.Name);
        ::chmod(dataFolder.c_str(), std::string(c.Name) == "full disk" ? 0755 : 0555);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The exit status carries the result: the number of songs, or 100 if a box was shown.
        // _exit skips the destructors of the child's copies, leaving the files to the parent.
        if (child == 0) {
            c.Limit();
            Load();
            ::_exit(dialogs.Messages.empty() ? list.Size() : 100);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        // Clears what one case may have left, so the next also starts without these files.
        std::filesystem::remove(Path() + "-shm");
        std::filesystem::remove(Path() + "-wal");
    }
    ::chmod(dataFolder.c_str(), 0755);
}

TEST_F(LoadLibraryTest, WorksWithoutAnActivityText)
{
    state.Seams.ActivityText = nullptr;
    Store(Wav("A/", "one.wav"), "one.wav");
    Load();
    EXPECT_EQ(list.Size(), 1);
}

namespace {

// A library in folder A/ whose songs are there and gone by turns (k00, v00,
// k01, v01, ...), with names long enough to spread it over several pages;
// the load deletes every v row.
class DamagedLibraryTest : public LoadLibraryTest {
protected:
    static constexpr int Pairs = 40;
    static std::string SongName(char kind, int i)
    {
        return kind + std::to_string(100 + i) + std::string(100, 'x') + ".wav";
    }
    void SetUp() override
    {
        LoadLibraryTest::SetUp();
        WriteLibrary();
    }
    void WriteLibrary()
    {
        folder = Wav("A/", SongName('k', 0), 0.01);
        {
            InsertBatch batch(state);
            for (int i = 0; i < Pairs; ++i) {
                if (i > 0)
                    Wav("A/", SongName('k', i), 0.01);
                batch.Add(MakeSong(folder, SongName('k', i)));
                batch.Add(MakeSong(folder, SongName('v', i)));
            }
        }
        CloseDatabase(state);  // checkpointed: the file alone holds the library
    }
    // Fills pages of the file with bytes no page may hold.
    void Overwrite(const std::string& pagesOf, const std::string& type)
    {
        const std::vector<StoredRow> pages = QueryRows(
            Path(), "SELECT pageno FROM dbstat WHERE name='" + pagesOf + "' AND pagetype='" +
                        type + "' ORDER BY pageno");
        ASSERT_FALSE(pages.empty());
        const int page = std::stoi(pages[pages.size() / 2][0].Text);
        std::string bytes = ReadFile(Path());
        bytes.replace(std::size_t(page - 1) * 4096, 4096, std::string(4096, '\xa5'));
        WriteFile(Path(), bytes);
    }
    // A fresh start of the program on the same file.
    void Start()
    {
        state.DamagedDatabaseFiles.clear();
        list.Clear();
        view.Rows().RemoveAllRows();
        dialogs.Messages.clear();
        Load();
    }

    std::string folder;
};

}  // namespace

TEST_F(DamagedLibraryTest, ALoadEndsAtDamageWithOneBoxAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* Name;
        const char* PagesOf;  // the pages overwritten
        const char* Type;
    };
    // Reading the index fails the first delete; reading a leaf of the table
    // fails the query itself half-way, after it has deleted rows.
    const std::vector<Case> cases = {{"index", "MusicFolderSong", "internal"},
                                     {"table", "Music", "leaf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DeleteDatabaseFile(state);
        CreateDatabase(state);
        WriteLibrary();
        ASSERT_NO_FATAL_FAILURE(Overwrite(c.PagesOf, c.Type));
        const std::string damaged = ReadFile(Path());

        std::vector<std::vector<std::string>> shown;
        for (int start = 0; start < 3; ++start) {
            Start();
            ASSERT_EQ(dialogs.Messages.size(), 1u) << dialogs.Texts().join("|").toStdString();
            EXPECT_EQ(dialogs.Messages[0].Title, "Error");
            EXPECT_EQ(dialogs.Messages[0].Text,
                      "Can't execute the query: database disk image is malformed");
            EXPECT_EQ(view.Rows().RowCount(), list.Size());
            EXPECT_TRUE(ReadFile(Path()) == damaged);
            shown.push_back(LoadedNames());
        }
        EXPECT_FALSE(shown[0].empty());
        EXPECT_LT(shown[0].size(), std::size_t{Pairs});
        EXPECT_EQ(shown[1], shown[0]);
        EXPECT_EQ(shown[2], shown[0]);

        // Within the run a load (the row form switched) skips the deletes,
        // shows at least what a start showed, and says nothing more.
        list.Clear();
        view.Rows().RemoveAllRows();
        dialogs.Messages.clear();
        Load();
        const std::vector<std::string> again = LoadedNames();
        ASSERT_GE(again.size(), shown[0].size());
        EXPECT_TRUE(std::equal(shown[0].begin(), shown[0].end(), again.begin()));
        EXPECT_TRUE(dialogs.Messages.empty());

        // Neither an import nor a like nor a delete writes to the file, and
        // none says anything more.
        InsertSong(state, MakeSong(folder, "new.wav"));
        {
            InsertBatch batch(state);
            batch.Add(MakeSong(folder, "one.wav"));
            batch.Add(MakeSong(folder, "two.wav"));
        }
        StoreLikes(state, MakeSong(folder, SongName('k', 0), 5));
        DeleteSongRows(state, MakeSong(folder, SongName('k', 0)));
        {
            SongDeleteBatch deletes(state);
            DeleteSongRows(state, MakeSong(folder, SongName('k', 1)));
        }
        CheckpointDatabase(state);
        CloseDatabase(state);
        EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join("|").toStdString();
        EXPECT_TRUE(ReadFile(Path()) == damaged);
    }

    // A new file at the path is written as usual.
    DeleteDatabaseFile(state);
    CreateDatabase(state);
    dialogs.Messages.clear();
    Store(folder, "new.wav");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(StoredNames(), (std::vector<StoredRow>{Name("A/new.wav")}));
}

TEST_F(DamagedLibraryTest, AnImportStopsWritingAtTheFirstDamageAndSaysItOnce)
{
    ASSERT_NO_FATAL_FAILURE(Overwrite("MusicFolderSong", "internal"));
    const std::string damaged = ReadFile(Path());
    {
        InsertBatch batch(state);
        for (int i = 0; i < 3; ++i) {
            batch.Add(MakeSong(folder, "new" + std::to_string(i) + ".wav"));
            batch.Commit();
        }
    }
    CloseDatabase(state);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"Can't execute the query: database disk image is malformed"});
    EXPECT_TRUE(ReadFile(Path()) == damaged);
}

TEST_F(LoadLibraryTest, DeletesThatKeepFailingSayItOncePerLoad)
{
    const std::string folder = Wav("A/", "kept.wav");
    for (const char* name : {"gone1.wav", "gone2.wav", "gone3.wav"})
        Store(folder, name);
    CloseDatabase(state);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Load();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Can't execute the query: database is locked"});
    EXPECT_EQ(StoredNames().size(), 3u);
}

TEST_F(LoadLibraryTest, ATableWithoutTheTenColumnsSaysWhichAreMissingAndGetsNoDelete)
{
    struct Case {
        const char* Create;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"CREATE TABLE Music (filename,path,format,song,band,album,likes,genre,comment)",
         "Can't execute the query: table Music has no column named year"},
        {"CREATE TABLE Music (path,filename,title)",
         "Can't execute the query: table Music has no columns named format, song, band, "
         "album, likes, genre, year, comment"},
    };
    const std::string folder = Wav("A/", "kept.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Create);
        CloseDatabase(state);
        ASSERT_TRUE(RunSql(Path(), "DROP TABLE Music"));
        ASSERT_TRUE(RunSql(Path(), c.Create));
        // Read by position, one of these rows is a song gone, and its delete
        // would hit a row.
        for (const char* columns : {"(filename,path)", "(path,filename)"})
            ASSERT_TRUE(RunSql(Path(), std::string("INSERT INTO Music ") + columns +
                                           " VALUES ('gone.wav','" + folder + "')"));
        const std::string before = ReadFile(Path());
        dialogs.Messages.clear();
        Load();
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Title, "Error");
        EXPECT_EQ(dialogs.Messages[0].Text, c.Message);
        EXPECT_EQ(list.Size(), 0);
        EXPECT_EQ(QueryRows(Path(), "SELECT count(*) FROM Music"),
                  (std::vector<StoredRow>{{StoredValue{SQLITE_INTEGER, "2"}}}));
        EXPECT_TRUE(ReadFile(Path()) == before);
    }
}

TEST_F(LoadLibraryTest, ALockAtTheLoadIsWaitedForThenSaidUnlessTheProgramEnds)
{
    const std::string folder = Wav("A/", "one.wav");
    Store(folder, "one.wav");
    CloseDatabase(state);
    // Another program's journal: its write lock keeps readers out.
    ASSERT_TRUE(RunSql(Path(), "PRAGMA journal_mode=delete"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The program is asked to end: the load stops waiting, says nothing.
    state.Queue.RequestTermination();
    Load();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_TRUE(dialogs.Messages.empty());
    state.Queue = EventQueue();

    // A lock held throughout is said once the wait is over.
    Load();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Can't execute the query: database is locked"});

    // A lock let go while the load waits: the library comes.
    dialogs.Messages.clear();
    std::thread writer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    Load();
    writer.join();
    sqlite3_close(other);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"A/one.wav"});
    EXPECT_TRUE(dialogs.Messages.empty());
}
