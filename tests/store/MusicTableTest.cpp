// The Music table: its exact schema, the stored values and their types, the
// rows each statement touches, the boxes of every failure, and when a batch
// of inserts is stored for good.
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
#include <optional>
#include <thread>
#include <utility>

#include <QTimer>

#include "app/Dispatcher.h"
#include "core/Event.h"
#include "core/Progress.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/MusicTable.h"
#include "tests/store/StoreFixture.h"

namespace {

const std::string CreateText =
    "CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),"
    "band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))";

const std::string SongIndexText = "CREATE INDEX MusicFolderSong ON Music (path,filename)";

StoredValue Text(const std::string& text)
{
    return {SQLITE_TEXT, text};
}
StoredValue Integer(long long value)
{
    return {SQLITE_INTEGER, std::to_string(value)};
}

// A box paints the window: notes how many rows were stored for good as each
// one showed.
class RowsAtEachBox : public RecordingDialogs {
public:
    explicit RowsAtEachBox(std::string path) : path_(std::move(path)) {}
    void ShowMessage(const QString& title, const QString& text) override
    {
        RecordingDialogs::ShowMessage(title, text);
        Stored.push_back(QueryRows(path_, "SELECT filename FROM Music").size());
    }
    std::vector<std::size_t> Stored;

private:
    std::string path_;
};

class MusicTable : public StoreFixture {
protected:
    // The rows as stored for good.
    std::vector<StoredRow> Rows(const std::string& columns = "*")
    {
        return QueryRows(Path(), "SELECT " + columns + " FROM Music ORDER BY rowid");
    }
    QStringList Boxes() const { return dialogs.Texts(); }

    // A new empty database in an emptied data home, and no boxes yet: each
    // case of a table starts from here.
    void CreateDatabaseAfresh()
    {
        CloseDatabase(state);
        std::filesystem::remove_all(home.Path());
        std::filesystem::create_directories(home.Path());
        dialogs.Messages.clear();
        CreateDatabase(state);
    }

    // After a stored song, another connection takes the write lock and
    // keeps it until it commits.
    void StoreAndHoldWriteLock(sqlite3*& other)
    {
        CreateDatabase(state);
        InsertSong(state, MakeSong("/music/", "kept.mp3"));
        ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The table with songs a.mp3 and b.mp3 and no song index, as files were
    // written before the index existed.
    void WriteFileWithoutSongIndex()
    {
        DatabasePath();  // makes the folders
        WriteFile(Path(), "");
        ASSERT_TRUE(RunSql(Path(), CreateText));
        ASSERT_TRUE(RunSql(Path(),
                           "INSERT INTO Music VALUES ('a.mp3','/m/','mp3','A','','',1,0,'',''),"
                           "('b.mp3','/m/','mp3','B','','',2,0,'','')"));
    }
};

}  // namespace

TEST_F(MusicTable, FirstStartCreatesFileAndExactTableWithoutRows)
{
    CreateDatabase(state);
    EXPECT_TRUE(dialogs.Messages.empty());
    const auto schema =
        QueryRows(Path(), "SELECT type, name, sql FROM sqlite_master ORDER BY type DESC");
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(schema[0], (StoredRow{Text("table"), Text("Music"), Text(CreateText)}));
    // and the index that finds a song's rows
    EXPECT_EQ(schema[1], (StoredRow{Text("index"), Text("MusicFolderSong"), Text(SongIndexText)}));
    EXPECT_TRUE(Rows().empty());

    // Present now: a second call changes nothing.
    InsertSong(state, MakeSong("/music/", "a.mp3"));
    CreateDatabase(state);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(MusicTable, ExistingFileIsNeitherCheckedNorRepaired)
{
    DatabasePath();
    WriteFile(Path(), "just some text, not a database");
    CreateDatabase(state);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(ReadFile(Path()), "just some text, not a database");
}

TEST_F(MusicTable, InsertKeepsEveryValueWithItsType)
{
    CreateDatabase(state);
    SongRecord song = MakeSong("/music/Artist/", "01 - Song.mp3", 7);
    song.Title.Set("Title");
    song.Artist.Set("Artist");
    song.Album.Set("Album");
    song.Genre = 17;
    song.Year.Set("0999");
    song.Comment.Set("Comment");
    InsertSong(state, song);
    ASSERT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Rows(),
              (std::vector<StoredRow>{{Text("01 - Song.mp3"), Text("/music/Artist/"), Text("mp3"),
                                       Text("Title"), Text("Artist"), Text("Album"), Integer(7),
                                       Integer(17), Integer(999), Text("Comment")}}));
}

TEST_F(MusicTable, YearIsAnIntegerOnlyWhenItIsAPlainNumber)
{
    CreateDatabase(state);
    const std::vector<std::pair<std::string, StoredValue>> cases = {
        {"1999", Integer(1999)}, {"0999", Integer(999)}, {"", Text("")},
        {"19a9", Text("19a9")},  {"-12", Integer(-12)},
    };
    for (const auto& [year, stored] : cases) {
        SongRecord song = MakeSong("/m/", year + ".mp3");
        song.Year.Set(year);
        InsertSong(state, song);
        const auto rows =
            QueryRows(Path(), "SELECT year FROM Music WHERE filename='" + year + ".mp3'");
        ASSERT_EQ(rows.size(), 1u) << year;
        EXPECT_EQ(rows[0][0], stored) << year;
    }
}

TEST_F(MusicTable, AwkwardTextsAreStoredWholeAndUnchanged)
{
    CreateDatabase(state);
    const std::string longName = std::string(999, 'x') + "'";
    const std::vector<std::string> names = {
        "Don't Stop.mp3",
        "say \"hi\".mp3",
        "back\\slash.mp3",
        "100% 50%_.mp3",
        "Sinéad Ó Briain – 東京 🎵.mp3",
        "'; DROP TABLE Music; --.mp3",
        longName,
    };
    for (const std::string& name : names) {
        SongRecord song = MakeSong("/folder with ' and \\ and %/" + longName + "/", name, 3);
        song.Title.Set(name);
        InsertSong(state, song);
        song.Likes = 4;
        StoreLikes(state, song);
    }
    ASSERT_TRUE(dialogs.Messages.empty()) << Boxes().join("|").toStdString();
    const auto rows = Rows("filename, path, song, likes");
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rows[i][0].Text, names[i]);
        EXPECT_EQ(rows[i][1].Text, "/folder with ' and \\ and %/" + longName + "/");
        SongRecord cut;
        cut.Title.Set(names[i]);
        EXPECT_EQ(rows[i][2].Text, cut.Title.Text());
        EXPECT_EQ(rows[i][3], Integer(4));
    }
    // Deleting by such names finds exactly their rows.
    for (const std::string& name : names)
        DeleteSongRows(state, MakeSong("/folder with ' and \\ and %/" + longName + "/", name));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(MusicTable, ASongIsItsFolderAndFileNameTogether)
{
    CreateDatabase(state);
    const SongRecord inA = MakeSong("/music/A/", "01 - Intro.mp3", 1);
    const SongRecord inB = MakeSong("/music/B/", "01 - Intro.mp3", 2);
    InsertSong(state, inA);
    InsertSong(state, inB);
    InsertSong(state, inB);  // the very same file stored twice

    SongRecord liked = inA;
    liked.Likes = 9;
    StoreLikes(state, liked);
    EXPECT_EQ(Rows("path, likes"), (std::vector<StoredRow>{{Text("/music/A/"), Integer(9)},
                                                           {Text("/music/B/"), Integer(2)},
                                                           {Text("/music/B/"), Integer(2)}}));

    liked = inB;
    liked.Likes = 5;
    StoreLikes(state, liked);
    EXPECT_EQ(Rows("likes"), (std::vector<StoredRow>{{Integer(9)}, {Integer(5)}, {Integer(5)}}));

    DeleteSongRows(state, inB);
    EXPECT_EQ(Rows("path, likes"), (std::vector<StoredRow>{{Text("/music/A/"), Integer(9)}}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MusicTable, AnOlderFileGetsTheSongIndexWhenOpenedAndKeepsItsRows)
{
    ASSERT_NO_FATAL_FAILURE(WriteFileWithoutSongIndex());
    // Files of an older version may carry the song index keyed by file name
    // first; the new one replaces it.
    ASSERT_TRUE(RunSql(Path(), "CREATE INDEX MusicSong ON Music (filename,path)"));
    CreateDatabase(state);  // present: left alone
    SongRecord b = MakeSong("/m/", "b.mp3", 7);
    StoreLikes(state, b);
    DeleteSongRows(state, MakeSong("/m/", "a.mp3"));
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Rows("filename, likes"), (std::vector<StoredRow>{{Text("b.mp3"), Integer(7)}}));
    EXPECT_EQ(QueryRows(Path(), "SELECT sql FROM sqlite_master WHERE type='index'"),
              (std::vector<StoredRow>{{Text(SongIndexText)}}));
    // The statements that look a song up use it.
    const auto plan = QueryRows(
        Path(), "EXPLAIN QUERY PLAN DELETE FROM Music WHERE filename='b.mp3' AND path='/m/'");
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan.back().back().Text.find("USING INDEX MusicFolderSong"), std::string::npos)
        << plan.back().back().Text;
}

TEST_F(MusicTable, AFileThatCannotTakeTheSongIndexYetWorksWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(WriteFileWithoutSongIndex());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MusicDatabase* database = OpenDatabase(state);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->ErrorMessage(), "");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    DeleteSongRows(state, MakeSong("/m/", "a.mp3"));
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("b.mp3")}}));
    EXPECT_TRUE(QueryRows(Path(), "SELECT name FROM sqlite_master WHERE type='index'").empty());
    // The next opening adds it.
    CloseDatabase(state);
    OpenDatabase(state);
    EXPECT_EQ(QueryRows(Path(), "SELECT name FROM sqlite_master WHERE type='index'"),
              (std::vector<StoredRow>{{Text("MusicFolderSong")}}));
}

TEST_F(MusicTable, DeletesInABatchAreStoredLikeSingleOnesAndReportedTheSame)
{
    CreateDatabase(state);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        InsertSong(state, MakeSong("/m/", name));
    {
        SongDeleteBatch batch(state);
        DeleteSongRows(state, MakeSong("/m/", "a.mp3"));
        // Another file takes the name meanwhile: the deletes made in the
        // old one are kept, the next one goes to the new file.
        std::filesystem::rename(Path(), Path() + ".old");
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::rename(Path() + suffix, Path() + ".old" + suffix);
        CreateDatabase(state);
        InsertSong(state, MakeSong("/m/", "b.mp3"));
        DeleteSongRows(state, MakeSong("/m/", "b.mp3"));
        DeleteSongRows(state, MakeSong("/m/", "c.mp3"));
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(QueryRows(Path() + ".old", "SELECT filename FROM Music ORDER BY rowid"),
              (std::vector<StoredRow>{{Text("b.mp3")}, {Text("c.mp3")}, {Text("d.mp3")}}));
    EXPECT_TRUE(dialogs.Messages.empty());

    // Without the table, each song's delete shows its own box.
    ASSERT_TRUE(RunSql(Path(), "DROP TABLE Music"));
    {
        SongDeleteBatch batch(state);
        DeleteSongRows(state, MakeSong("/m/", "x.mp3"));
        DeleteSongRows(state, MakeSong("/m/", "y.mp3"));
    }
    EXPECT_EQ(Boxes(), QStringList({"Can't execute the query: no such table: Music",
                                    "Can't execute the query: no such table: Music"}));
}

TEST_F(MusicTable, FileDeletedWhileRunningMakesEveryChangeSayCantOpen)
{
    CreateDatabase(state);
    const SongRecord song = MakeSong("/music/", "a.mp3");
    InsertSong(state, song);
    ASSERT_TRUE(dialogs.Messages.empty());

    std::filesystem::remove_all(home.Path() + "Kelbrandt");
    InsertSong(state, song);
    DeleteSongRows(state, song);
    StoreLikes(state, song);
    EXPECT_EQ(Boxes(), QStringList({"Can't open database !", "Can't open database !",
                                    "Can't open database !"}));
    for (const auto& message : dialogs.Messages)
        EXPECT_EQ(message.Title, "Tornalux  - 1.0");
    // Nothing made the file again; the folders are back.
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "Kelbrandt/Tornalux  - 1.0"));
}

TEST_F(MusicTable, FileReplacedWhileRunningIsOpenedAnew)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "old.mp3"));
    // Another file takes the name: the next insert must land in it.
    std::filesystem::rename(Path(), Path() + ".old");
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(Path() + suffix);
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "new.mp3"));
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("new.mp3")}}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// The kept connection is checked before every insert: however the path
// stops naming its file, even in the middle of a batch, the very next song
// notices. Each case renames something on the way or puts another database file in its place.
TEST_F(MusicTable, EveryWayThePathStopsNamingTheFileIsNoticedAtTheNextInsert)
{
    const std::string product = "Kelbrandt/Tornalux  - 1.0";
    struct Case {
        const char* Change;
        std::function<void()> Make;
        bool NewFileTakesIt;  // false: nothing at the path, "Can't open database !"
    };
    const std::vector<Case> cases = {
        {"file renamed away", [&] { std::filesystem::rename(Path(), Path() + ".gone"); }, false},
        {"product folder renamed",
         [&] { std::filesystem::rename(home.Path() + product, home.Path() + product + " gone"); },
         false},
        {"maker folder renamed",
         [&] { std::filesystem::rename(home.Path() + "Kelbrandt", home.Path() + "gone"); }, false},
        {"another database moved over it",
         [&] {
             // its journals first, so that none is taken for the new file's
             for (const char* suffix : {"-wal", "-shm"})
                 std::filesystem::rename(Path() + suffix, Path() + ".gone" + suffix);
             const std::string other = home.Path() + "other.sqlite";
             WriteFile(other, "");
             ASSERT_TRUE(RunSql(other, CreateText));
             std::filesystem::rename(other, Path());
         },
         true},
        {"the file deleted and another made in its place",
         [&] {
             std::filesystem::remove(Path());
             WriteFile(Path(), "");
             ASSERT_TRUE(RunSql(Path(), CreateText));
         },
         true},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.Change);
        CreateDatabaseAfresh();
        {
            InsertBatch batch(state);
            batch.Add(MakeSong("/m/", "before.mp3"));
            batch.Add(MakeSong("/m/", "still.mp3"));  // nothing moved: same file
            ASSERT_NO_FATAL_FAILURE(change.Make());
            batch.Add(MakeSong("/m/", "after.mp3"));
        }
        if (change.NewFileTakesIt) {
            EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
            EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("after.mp3")}}));
        } else {
            EXPECT_EQ(Boxes(), QStringList({"Can't open database !"}));
            EXPECT_FALSE(std::filesystem::exists(Path()));
        }
    }
}

// A backup restore or a sync tool puts another database at the path by
// rename while the program's connection still holds rows only in its -wal,
// and the -wal and -shm at the path are still the old file's (or the new
// file's own, moved along). The new file's rows stay as they are and the
// next song is added to them, also in the middle of an import.
TEST_F(MusicTable, ADatabaseRenamedOverTheFileIsUsedAsItIs)
{
    struct Case {
        const char* Name;
        bool InBatch;
        bool NewFileHasItsOwnWal;
    };
    const std::vector<Case> cases = {
        {"an insert", false, false},
        {"an import's batch", true, false},
        {"an insert, the new file with its own -wal", false, true},
        {"an import's batch, the new file with its own -wal", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CreateDatabaseAfresh();
        InsertSong(state, MakeSong("/m/", "old 1.mp3"));
        InsertSong(state, MakeSong("/m/", "old 2.mp3"));
        // Not checkpointed: the old rows are in the -wal only.
        ASSERT_GT(std::filesystem::file_size(Path() + "-wal"), 0u);

        const std::string other = home.Path() + "restored.sqlite";
        WriteFile(other, "");
        ASSERT_TRUE(RunSql(other, CreateText));
        ASSERT_TRUE(RunSql(other, "INSERT INTO Music (filename) VALUES ('restored 1.mp3')"));
        sqlite3* writer = nullptr;
        if (c.NewFileHasItsOwnWal) {
            // Its last row only in its -wal, copied as a file tool would.
            ASSERT_EQ(sqlite3_open(other.c_str(), &writer), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(writer,
                                   "PRAGMA journal_mode=wal; PRAGMA wal_autocheckpoint=0;"
                                   "INSERT INTO Music (filename) VALUES ('restored 2.mp3')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            std::filesystem::copy_file(other + "-wal", other + ".copy-wal");
            std::filesystem::copy_file(other, other + ".copy");
        } else {
            ASSERT_TRUE(RunSql(other, "INSERT INTO Music (filename) VALUES ('restored 2.mp3')"));
        }
        {
            std::optional<InsertBatch> batch;
            if (c.InBatch) {
                batch.emplace(state);
                batch->Add(MakeSong("/m/", "old 3.mp3"));
            }
            if (c.NewFileHasItsOwnWal) {
                std::filesystem::rename(other + ".copy-wal", Path() + "-wal");
                std::filesystem::rename(other + ".copy", Path());
            } else {
                std::filesystem::rename(other, Path());
            }
            if (batch)
                batch->Add(MakeSong("/m/", "new.mp3"));
            else
                InsertSong(state, MakeSong("/m/", "new.mp3"));
        }
        if (writer != nullptr)
            sqlite3_close(writer);
        // Whatever the old connection leaves behind when it goes.
        CloseDatabase(state);
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
        EXPECT_EQ(Rows("filename"),
                  (std::vector<StoredRow>{
                      {Text("restored 1.mp3")}, {Text("restored 2.mp3")}, {Text("new.mp3")}}));
    }

    // Renamed away without its journals: what it committed goes with it,
    // and nothing of it stays at the path for a file made there later.
    CloseDatabase(state);
    InsertSong(state, MakeSong("/m/", "kept.mp3"));
    std::filesystem::rename(Path(), Path() + ".gone");
    dialogs.Messages.clear();
    InsertSong(state, MakeSong("/m/", "refused.mp3"));
    EXPECT_EQ(Boxes(), QStringList({"Can't open database !"}));
    for (const char* suffix : {"-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(Path() + suffix)) << suffix;
    EXPECT_EQ(QueryRows(Path() + ".gone", "SELECT filename FROM Music ORDER BY rowid").back(),
              StoredRow{Text("kept.mp3")});
}

TEST_F(MusicTable, ADatabaseFileThatIsALinkIsFollowedToANewTarget)
{
    DatabasePath();  // makes the folders
    const std::string target = home.Path() + "target.sqlite";
    WriteFile(target, "");
    ASSERT_TRUE(RunSql(target, CreateText));
    std::filesystem::create_symlink(target, Path());
    InsertSong(state, MakeSong("/m/", "old.mp3"));
    InsertSong(state, MakeSong("/m/", "old too.mp3"));
    CloseDatabase(state);

    InsertSong(state, MakeSong("/m/", "before.mp3"));
    InsertSong(state, MakeSong("/m/", "before too.mp3"));  // found unchanged
    // The link stays; another file takes its target's name (the journals
    // go first, so that none is taken for the new file's).
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::rename(target + suffix, target + ".gone" + suffix);
    const std::string other = home.Path() + "other.sqlite";
    WriteFile(other, "");
    ASSERT_TRUE(RunSql(other, CreateText));
    std::filesystem::rename(other, target);
    InsertSong(state, MakeSong("/m/", "after.mp3"));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("after.mp3")}}));
}

TEST_F(MusicTable, DeleteDatabaseFileTakesTheJournalsAlongAndCreateStartsEmpty)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "a.mp3"));
    ASSERT_TRUE(std::filesystem::exists(Path() + "-wal"));
    DeleteDatabaseFile(state);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(Path() + suffix)) << suffix;
    CreateDatabase(state);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MusicTable, StaleJournalOfAVanishedFileIsNotReplayedIntoANewOne)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "a.mp3"));
    // Keep the journal as a crash would leave it, then lose the file itself.
    const std::string savedWal = ReadFile(Path() + "-wal");
    CloseDatabase(state);
    std::filesystem::remove(Path());
    WriteFile(Path() + "-wal", savedWal);

    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "b.mp3"));
    EXPECT_TRUE(dialogs.Messages.empty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("b.mp3")}}));
}

TEST_F(MusicTable, FailedStatementsShowTheErrorBoxAndKeepWhatIsStored)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::string& path);
        QString message;
        std::size_t boxes;  // a damaged file gets no statement after the first
    };
    const std::vector<Case> cases = {
        {"table missing", [](const std::string& path) { RunSql(path, "DROP TABLE Music"); },
         "Can't execute the query: no such table: Music", 3},
        {"not a database",
         [](const std::string& path) {
             std::filesystem::remove(path + "-wal");
             std::filesystem::remove(path + "-shm");
             WriteFile(path, std::string(4096, 'z'));
         },
         "Can't execute the query: file is not a database", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteDatabaseFile(state);
        CreateDatabase(state);
        CloseDatabase(state);
        c.spoil(Path());
        const std::string before = ReadFile(Path());
        dialogs.Messages.clear();
        const SongRecord song = MakeSong("/music/", "a.mp3");
        InsertSong(state, song);
        StoreLikes(state, song);
        DeleteSongRows(state, song);
        ASSERT_EQ(dialogs.Messages.size(), c.boxes);
        for (const auto& message : dialogs.Messages) {
            EXPECT_EQ(message.Title, "Error");
            EXPECT_EQ(message.Text, c.message);
        }
        if (std::string(c.name) == "not a database") {
            EXPECT_EQ(ReadFile(Path()), before);
        }
    }
}

TEST_F(MusicTable, LockedByAnotherConnectionShowsTheErrorBoxAndLosesNothing)
{
    sqlite3* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(StoreAndHoldWriteLock(other));

    InsertSong(state, MakeSong("/music/", "refused.mp3"));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Title, "Error");
    EXPECT_EQ(dialogs.Messages[0].Text, "Can't execute the query: database is locked");

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    InsertSong(state, MakeSong("/music/", "later.mp3"));
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("kept.mp3")}, {Text("later.mp3")}}));
}

// Another connection may hold the write lock for a moment: a reader that
// finds the WAL index changing under it takes it to check the index. A
// lock that soon goes must not cost a song.
TEST_F(MusicTable, ALockHeldForAMomentIsWaitedOut)
{
    sqlite3* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(StoreAndHoldWriteLock(other));
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    InsertSong(state, MakeSong("/music/", "waited.mp3"));
    release.join();
    sqlite3_close(other);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("kept.mp3")}, {Text("waited.mp3")}}));
}

TEST_F(MusicTable, ReadOnlyFileShowsTheErrorBoxAndLosesNothing)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "kept.mp3"));
    CloseDatabase(state);
    ::chmod(Path().c_str(), 0444);
    if (::access(Path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore file modes";
    InsertSong(state, MakeSong("/music/", "refused.mp3"));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Title, "Error");
    EXPECT_TRUE(dialogs.Messages[0].Text.startsWith("Can't execute the query: "));
    ::chmod(Path().c_str(), 0644);
    // Writable again: the next insert goes through.
    InsertSong(state, MakeSong("/music/", "later.mp3"));
    EXPECT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("kept.mp3")}, {Text("later.mp3")}}));
}

TEST_F(MusicTable, FileThatCannotBeCreatedSaysSoAndLaterOperationsCannotOpen)
{
    DatabasePath();
    // A dangling link: nothing exists at the path, yet no file can be made there.
    ASSERT_EQ(::symlink((home.Path() + "nowhere/x").c_str(), Path().c_str()), 0);
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "a.mp3"));
    EXPECT_EQ(Boxes(), QStringList({"Can't create the database file !", "Can't open database !"}));
}

// An import's batch commits when it says so (before its window paints or
// its box shows) and when it goes; any other statement, and the connection
// closing, commit it first.
TEST_F(MusicTable, ABatchKeepsItsSongsUntilItCommitsOrTheTableIsUsedOtherwise)
{
    using Batch = std::optional<InsertBatch>;
    struct Case {
        const char* name;
        std::function<void(GlobalState&, Batch&)> commitPoint;
    };
    const std::vector<Case> cases = {
        {"commit", [](GlobalState&, Batch& batch) { batch->Commit(); }},
        {"batch over", [](GlobalState&, Batch& batch) { batch.reset(); }},
        {"another statement",
         [](GlobalState& s, Batch&) { StoreLikes(s, MakeSong("/music/", "elsewhere.mp3")); }},
        {"batch of deletes", [](GlobalState& s, Batch&) { SongDeleteBatch deletes(s); }},
        {"another batch", [](GlobalState& s, Batch&) { InsertBatch other(s); }},
        {"connection closed", [](GlobalState& s, Batch&) { CloseDatabase(s); }},
    };
    CreateDatabase(state);
    std::size_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Batch batch(std::in_place, state);
        batch->Add(MakeSong("/music/", std::string(c.name) + " 1.mp3"));
        batch->Add(MakeSong("/music/", std::string(c.name) + " 2.mp3"));
        EXPECT_EQ(Rows().size(), stored);
        c.commitPoint(state, batch);
        stored += 2;
        EXPECT_EQ(Rows().size(), stored);
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
}

// A copy of the one database file (a backup), its -wal file left behind,
// holds every committed change once the program idles.
TEST_F(MusicTable, OnceTheProgramIdlesTheDatabaseFileItselfHoldsEveryChange)
{
    const auto rowsInACopy = [this] {
        const std::string copy = home.Path() + "backup.sqlite";
        std::filesystem::copy_file(Path(), copy, std::filesystem::copy_options::overwrite_existing);
        const auto rows = QueryRows(copy, "SELECT filename, likes FROM Music ORDER BY rowid");
        std::filesystem::remove(copy + "-wal");
        std::filesystem::remove(copy + "-shm");
        return rows;
    };
    CreateDatabase(state);
    {
        InsertBatch import(state);
        import.Add(MakeSong("/music/", "a.mp3"));
        import.Add(MakeSong("/music/", "b.mp3"));
    }
    InsertSong(state, MakeSong("/music/", "c.mp3"));
    StoreLikes(state, MakeSong("/music/", "b.mp3", 4));
    DeleteSongRows(state, MakeSong("/music/", "c.mp3"));
    QTimer::singleShot(50, [this] {
        Event close;
        close.Kind = CloseWindowEvent;
        state.Queue.Post(close);
    });
    RunMainLoop(state);
    EXPECT_EQ(rowsInACopy(), (std::vector<StoredRow>{{Text("a.mp3"), Integer(0)},
                                                     {Text("b.mp3"), Integer(4)}}));
}

TEST_F(MusicTable, FailingBatchIsStoredAgainSongBySongWithABoxForEachRefusedSong)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "kept.mp3"));
    CloseDatabase(state);
    // Some inserts fail halfway through a batch, the others must still land.
    ASSERT_TRUE(RunSql(Path(),
                       "CREATE TRIGGER refuse BEFORE INSERT ON Music "
                       "WHEN NEW.filename LIKE 'refused%' "
                       "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    // c.mp3 has every field set: stored again, it must keep each value.
    SongRecord full = MakeSong("/music/Bänd 'x'/", "c.mp3", -3);
    full.Format = "MP3";
    full.Title.Set("Title, with 'quotes'");
    full.Artist.Set("Ärtist");
    full.Album.Set("");
    full.Year.Set("1999");
    full.Comment.Set(std::string(30, 'c'));
    full.Genre = 255;
    {
        InsertBatch batch(state);
        for (const char* name :
             {"a.mp3", "refused 1.mp3", "b.mp3", "c.mp3", "refused 2.mp3", "d.mp3"})
            batch.Add(name == std::string("c.mp3") ? full : MakeSong("/music/", name));
        EXPECT_TRUE(Boxes().isEmpty());  // they come when the batch commits, as it goes
    }
    EXPECT_EQ(Boxes(), QStringList({"Can't execute the query: no room",
                                    "Can't execute the query: no room"}));
    for (const auto& message : dialogs.Messages)
        EXPECT_EQ(message.Title, "Error");
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("kept.mp3")},
                                                        {Text("a.mp3")},
                                                        {Text("b.mp3")},
                                                        {Text("c.mp3")},
                                                        {Text("d.mp3")}}));
    EXPECT_EQ(QueryRows(Path(), "SELECT * FROM Music WHERE filename='c.mp3'"),
              (std::vector<StoredRow>{{Text("c.mp3"), Text("/music/Bänd 'x'/"), Text("MP3"),
                                       Text("Title, with 'quotes'"), Text("Ärtist"), Text(""),
                                       Integer(-3), Integer(255), Integer(1999),
                                       Text(std::string(30, 'c'))}}));
}

TEST_F(MusicTable, ShownRowSurvivesTheProgramBeingKilledRightAfter)
{
    CreateDatabase(state);
    CloseDatabase(state);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The importing program: keeps one song in its batch, lets Qt paint
        // its row as AddSong does (a fresh state's first poll serves the
        // window), says so, and waits to die.
        GlobalState importer;
        InsertBatch batch(importer);
        batch.Add(MakeSong("/music/", "shown.mp3"));
        PollOnce(importer, [&] { batch.Commit(); });
        const char done = 1;
        if (::write(ready[1], &done, 1) == 1)
            ::pause();
        ::_exit(1);
    }
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(Rows("filename"), (std::vector<StoredRow>{{Text("shown.mp3")}}));
}

TEST_F(MusicTable, FullDiskShowsTheErrorBoxAndLosesNothing)
{
    CreateDatabase(state);
    InsertSong(state, MakeSong("/music/", "kept.mp3"));
    CloseDatabase(state);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file of this process may grow past 64 KB: a full disk for SQLite.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RowsAtEachBox boxes(Path());
        GlobalState writer;
        writer.Dialogs = &boxes;
        // One batch; the disk fills only when it commits. The box comes once
        // the songs after the refused one are stored.
        InsertBatch batch(writer);
        batch.Add(MakeSong("/music/", "before.mp3"));
        batch.Add(MakeSong("/music/", std::string(200 * 1024, 'x')));
        batch.Add(MakeSong("/music/", "after.mp3"));
        batch.Commit();
        const bool reported = boxes.Messages.size() == 1 && boxes.Messages[0].Title == "Error" &&
                              boxes.Messages[0].Text.startsWith("Can't execute the query: ") &&
                              boxes.Stored == std::vector<std::size_t>{3};
        ::_exit(reported ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(
        Rows("filename"),
        (std::vector<StoredRow>{{Text("kept.mp3")}, {Text("before.mp3")}, {Text("after.mp3")}}));
    EXPECT_EQ(QueryRows(Path(), "PRAGMA integrity_check"), (std::vector<StoredRow>{{Text("ok")}}));
}
