// Files and folders dropped on the library, library rows dropped on the
// playlist, and the folder scan with its duplicate rule and link loops.
#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QTimer>

#include "core/SongList.h"
#include "songs/AddSong.h"
#include "songs/ScanFolder.h"
#include "tests/songs/ImportFixture.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/SecondConnection.h"
#include "ui/ListRows.h"

namespace {

class HandleDropTest : public ImportFixture {
protected:
    // The relative path starts at the temporary folder, and its parent must exist already, since
    // mkdir makes one level only. The returned path ends in a slash so that tests can append a
    // file name directly.
    std::string MakeFolder(const std::string& relative)
    {
        const std::string path = folder / relative;
        ::mkdir(path.c_str(), 0755);
        return path + "/";
    }

    // Takes a copy, so the caller's list keeps its order. Used where a test asks which names
    // arrived, not in what order.
    std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // A library of songs "0.wav" .. "n-1.wav" in the given order.
    void FillLibrary(int count)
    {
        InsertBatch batch(state);
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(i) + ".wav";
            WriteFile(folder / name, "x");
            AddSong(state, state.LibraryList, folder.Path(), name, "wav", *libraryView, 0, &batch,
                    true);
        }
    }
};

TEST_F(HandleDropTest, FolderImportsSongFilesOfAnyCaseAndIgnoresTheRest)
{
    const std::string music = MakeFolder("music");
    WriteFile(music + "a.MP3", "junk");
    WriteFile(music + "b.ogg", "");
    WriteFile(music + "notes.txt", "text");
    WriteFile(music + "noextension", "text");
    DropFiles(folder / "music");  // no trailing slash: the scan adds it

    EXPECT_EQ(Sorted(FileNames(state.LibraryList)), (std::vector<std::string>{"a.MP3", "b.ogg"}));
    for (int32_t i = 0; i < state.LibraryList.Size(); ++i) {
        const SongRecord& song = *state.LibraryList.At(i);
        EXPECT_EQ(song.FolderPath, music);
        // The format keeps the spelling of the file name, so a.MP3 gives MP3 and not mp3.
        EXPECT_EQ(song.Format, song.FileName == "a.MP3" ? "MP3" : "ogg");
        EXPECT_EQ(song.Genre, 80);  // neither decodes: fallback values
    }
    EXPECT_EQ(libraryView->Rows().RowCount(), 2);
    EXPECT_EQ(Sorted(StoredColumn("format")), (std::vector<std::string>{"MP3", "ogg"}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// An album comes in track by track: each folder's entries in byte order of
// their names, a sub-folder scanned where its name falls among the files.
TEST_F(HandleDropTest, FolderScanGoesByNameOrderDepthFirst)
{
    const std::string album = MakeFolder("album");
    // Made out of order, so that neither creation order nor its reverse is sorted.
    for (const char* name : {"10.wav", "B.wav", "sub", "01.wav", "caf\xC3\xA9.wav", "Disc 2",
                             "a.wav", "02.wav", "cafe.wav"}) {
        // Names without a dot, "sub" and "Disc 2", become folders; the others become files.
        if (std::string(name).find('.') == std::string::npos)
            MakeFolder(std::string("album/") + name);
        else
            WriteFile(album + name, "x");
    }
    WriteFile(album + "Disc 2/d1.wav", "x");
    WriteFile(album + "Disc 2/d0.wav", "x");
    WriteFile(album + "sub/z.wav", "x");

    DropFiles(album);
    // Byte order puts digits before capitals and capitals before small letters, so "Disc 2" is
    // scanned between B.wav and a.wav. The accented name follows cafe.wav because its byte C3 is
    // greater than the 65 of the letter e.
    const std::vector<std::string> expected = {"01.wav",          "02.wav", "10.wav", "B.wav",
                                               "d0.wav",          "d1.wav", "a.wav",  "cafe.wav",
                                               "caf\xC3\xA9.wav", "z.wav"};
    EXPECT_EQ(FileNames(state.LibraryList), expected);
    EXPECT_EQ(StoredColumn("filename"), expected);
    ASSERT_EQ(libraryView->Rows().RowCount(), 10);
    EXPECT_EQ(libraryView->Rows().RowText(0), QStringLiteral("1\n01.wav\n\n\n0"));
    // Numbers run on across folders: d0.wav is the fifth song found, although it is the first in
    // its own folder.
    EXPECT_EQ(libraryView->Rows().RowText(4), QStringLiteral("5\nd0.wav\n\n\n0"));
    EXPECT_EQ(state.LibraryList.At(4)->FolderPath, album + "Disc 2/");
}

TEST_F(HandleDropTest, AFullDiskSaysSoOncePerImport)
{
    // Every insert fails as on a full disk; the songs are imported all the same.
    ASSERT_TRUE(RunSql(DatabasePath(),
                       "CREATE TRIGGER full BEFORE INSERT ON Music "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    const std::string first = MakeFolder("first"), second = MakeFolder("second");
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        WriteFile(first + name, "x");
    WriteFile(second + "e.wav", "x");

    DropFiles(first);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Can't execute the query: database or disk is full"});
    EXPECT_EQ(state.LibraryList.Size(), 4);
    DropFiles(second + "e.wav");  // another import says it again
    EXPECT_EQ(dialogs.Texts(), QStringList({"Can't execute the query: database or disk is full",
                                            "Can't execute the query: database or disk is full"}));
    EXPECT_EQ(libraryView->Rows().RowCount(), 5);
    EXPECT_TRUE(StoredColumn("filename").empty());
}

TEST_F(HandleDropTest, SingleFileDropsCheckTheExtensionAsFound)
{
    WriteFile(folder / "a.MP3", "junk");
    WriteFile(folder / "b.mp3", "junk");
    WriteFile(folder / "c.txt", "junk");

    DropFiles(folder / "a.MP3");
    DropFiles(folder / "c.txt");
    EXPECT_EQ(dialogs.Texts(), (QStringList{"Wrong File Extension", "Wrong File Extension"}));
    EXPECT_EQ(state.LibraryList.Size(), 0);

    DropFiles(folder / "b.mp3");
    DropFiles(folder / "b.mp3");                            // no duplicate check for single files
    // Dropped paths are separated by a line feed, so this is one drop of two files. Neither it nor
    // the missing file below adds a song or shows a message, which is why the count stays at two.
    DropFiles(folder / "b.mp3" + "\n" + folder / "a.MP3");  // two at once: nothing
    DropFiles(folder / "gone.mp3");
    EXPECT_EQ(FileNames(state.LibraryList), (std::vector<std::string>{"b.mp3", "b.mp3"}));
    EXPECT_EQ(state.LibraryList.At(0)->FolderPath, folder.Path());
    EXPECT_EQ(libraryView->Rows().RowText(1), QStringLiteral("2\nb.mp3\n\n\n0"));
    EXPECT_EQ(dialogs.Messages.size(), 2u);
}

// A single file whose path the system cannot take gets the scan's box for
// such files; a missing file of an ordinary path still gets none.
TEST_F(HandleDropTest, ASingleFileOfAPathTooLongForTheSystemSaysSo)
{
    const std::string longName(NAME_MAX + 1, 'x');
    const std::string longPath = folder.Path() + std::string(PATH_MAX, 'd') + "/song.mp3";
    for (const std::string& dropped : {folder / (longName + ".mp3"), longPath}) {
        dialogs.Messages.clear();
        DropFiles(dropped);
        EXPECT_EQ(dialogs.Texts(), QStringList{TooLongPathsText(1)}) << dropped.size();
    }
    EXPECT_TRUE(TooLongPathsText(1).startsWith(QStringLiteral("1 song file(s) were not added")));
    dialogs.Messages.clear();
    DropFiles(folder / "gone.mp3");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(state.LibraryList.Size(), 0);
}

TEST_F(HandleDropTest, TheSameNameIsSkippedByTheScanButAddedAlone)
{
    const std::string first = MakeFolder("first");
    const std::string second = MakeFolder("second");
    WriteFile(first + "song.wav", "x");
    WriteFile(first + "other.wav", "x");
    WriteFile(second + "song.wav", "x");
    WriteFile(second + "Song.wav", "x");  // case counts

    DropFiles(first);
    EXPECT_EQ(state.LibraryList.Size(), 2);
    DropFiles(first);  // the same folder again: nothing new
    EXPECT_EQ(state.LibraryList.Size(), 2);
    EXPECT_TRUE(activityText->text().startsWith(QStringLiteral("Skip Song: ")));

    // The scan compares file names without their folders: second/song.wav is skipped because
    // first/song.wav is there, but Song.wav is new. That makes three songs.
    DropFiles(second);
    EXPECT_EQ(Sorted(FileNames(state.LibraryList)),
              (std::vector<std::string>{"Song.wav", "other.wav", "song.wav"}));

    DropFiles(second + "song.wav");
    EXPECT_EQ(state.LibraryList.Size(), 4);
    EXPECT_EQ(state.LibraryList.At(3)->FolderPath, second);
    EXPECT_EQ(StoredColumn("filename").size(), 4u);
}

// Rows of the Music table stored for good, read on a connection of its own.
std::size_t CommittedRows()
{
    const std::vector<StoredRow> rows = QueryRows(DatabasePath(), "SELECT count(*) FROM Music");
    return rows.empty() ? 0 : std::stoul(rows[0][0].Text);
}

// Each time Qt runs while an import is under way (it may paint then): the
// rows the library view held and the rows committed. Each of these moments
// counts as a frame gone by, so that every poll of the import lets Qt run.
class QtRunWatch : public QObject {
public:
    QtRunWatch(GlobalState& state, const SongListView& view) : view_(view)
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this, &state] {
            Seen.push_back({view_.Rows().RowCount(), CommittedRows()});
            state.SinceWindowServed.invalidate();
        });
        timer_.start(0);
    }
    struct Moment {
        int Shown;
        std::size_t Committed;
    };
    std::vector<Moment> Seen;

private:
    const SongListView& view_;
    QTimer timer_;
};

// The rows committed when each box showed.
class BoxWatch : public RecordingDialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override
    {
        RecordingDialogs::ShowMessage(title, text);
        Committed.push_back(CommittedRows());
    }
    std::vector<std::size_t> Committed;
};

// A row the user has seen survives the program being killed: whenever an
// import lets Qt run (and paint), and when it shows a box, every row the
// library view holds is committed.
TEST_F(HandleDropTest, WhatAnImportShowsIsCommittedFirst)
{
    const std::string album = MakeFolder("album");
    for (const char* name : {"a.wav", "b.wav", "c.wav", "caf\xE9.wav"})
        WriteFile(album + name, "x");
    WriteFile(folder / "single.wav", "x");
    BoxWatch boxes;
    state.Dialogs = &boxes;

    const QtRunWatch watch(state, *libraryView);
    DropFiles(album);  // the name that is not UTF-8 brings a box at the end
    DropFiles(folder / "single.wav");
    EXPECT_EQ(state.LibraryList.Size(), 4);
    EXPECT_EQ(boxes.Committed, std::vector<std::size_t>{3});
    ASSERT_GE(watch.Seen.size(), 4u);  // once for each song at least
    EXPECT_EQ(watch.Seen.back().Shown, 4);
    for (const QtRunWatch::Moment& moment : watch.Seen)
        EXPECT_GE(moment.Committed, static_cast<std::size_t>(moment.Shown));
}

TEST_F(HandleDropTest, LinksBackUpTheTreeAreFollowedOnce)
{
    const std::string top = MakeFolder("top");
    const std::string inner = MakeFolder("top/inner");
    WriteFile(top + "a.wav", "x");
    WriteFile(inner + "b.wav", "x");
    // The link leads from inner back to top, so a scan that followed it every time would go round
    // through top/inner/loop/inner again.
    ASSERT_EQ(::symlink(top.c_str(), (inner + "loop").c_str()), 0);
    ASSERT_EQ(::symlink((top + "a.wav").c_str(), (folder / "link.wav").c_str()), 0);

    DropFiles(top);
    EXPECT_EQ(Sorted(FileNames(state.LibraryList)), (std::vector<std::string>{"a.wav", "b.wav"}));

    // The duplicate rule goes by the entry's own name, so link.wav counts as new although a.wav,
    // the file it points to, is already in the library.
    DropFiles(folder.Path());  // the file behind link.wav is added under the link's name
    EXPECT_EQ(Sorted(FileNames(state.LibraryList)),
              (std::vector<std::string>{"a.wav", "b.wav", "link.wav"}));
}

TEST_F(HandleDropTest, AwkwardNamesAndEntriesAreImportedIntact)
{
    const std::string tree = MakeFolder("tree");
    MakeFolder("tree/x.mp3");  // a directory with a song extension is scanned
    WriteFile(tree + "x.mp3/inside.wav", "x");
    // Each name holds something that could be mistaken for syntax on its way: quotes in SQL, a
    // percent sign in a format, a line feed between the columns of a row.
    const std::vector<std::string> names = {
        "it's.mp3", "say \"hi\".mp3", "100%.ogg", "line\nbreak.wav", "caf\xC3\xA9 \xE6\x97\xA5.wma",
        "empty.mp3"};
    for (const std::string& name : names)
        WriteFile(tree + name, name == "empty.mp3" ? "" : "junk");
    std::string deep = tree;
    // Each round adds 201 bytes, 200 letters and a slash. The temporary folder's path is cut off
    // first because MakeFolder puts it in front again.
    while (deep.size() < 3900)
        deep = MakeFolder(deep.substr(folder.Path().size()) + std::string(200, 'd'));
    WriteFile(deep + "deep.mp3", "junk");
    ASSERT_GT((deep + "deep.mp3").size(), 3900u);
    ::mkfifo((tree + "pipe.mp3").c_str(), 0644);  // must not block the scan

    DropFiles(tree);
    std::vector<std::string> expected = names;
    expected.push_back("inside.wav");
    expected.push_back("deep.mp3");
    EXPECT_EQ(Sorted(FileNames(state.LibraryList)), Sorted(expected));
    EXPECT_EQ(Sorted(StoredColumn("filename")), Sorted(expected));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(HandleDropTest, NamesThatAreNotUtf8AreRefusedWithAMessage)
{
    const std::string tree = MakeFolder("tree");
    WriteFile(tree + "ok.mp3", "junk");
    // E9 opens a three-byte sequence in UTF-8, but a dot follows it, so the name is not valid.
    WriteFile(tree + "caf\xE9.mp3", "junk");
    dialogs.ActivityText = activityText;
    DropFiles(tree);
    EXPECT_EQ(FileNames(state.LibraryList), std::vector<std::string>{"ok.mp3"});
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("UTF-8")));
    // The bad name sorts before ok.mp3, yet the activity text already names ok.mp3 when the
    // message appears. The scan therefore finishes its work first and reports the refusal
    // afterwards.
    EXPECT_EQ(dialogs.Messages[0].ActivityText, QStringLiteral("Add Song: ok.mp3"));

    DropFiles(tree + "caf\xE9.mp3");
    EXPECT_EQ(state.LibraryList.Size(), 1);
    EXPECT_EQ(dialogs.Messages.size(), 2u);
}

TEST_F(HandleDropTest, DraggedRowsCarryTheirPositionNotTheirNumber)
{
    FillLibrary(7);
    libraryView->SelectRow(1);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    libraryView->SelectRow(0);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    ASSERT_EQ(libraryView->Rows().CellText(4, 0), QStringLiteral("7"));

    libraryView->SelectRow(4);
    HandleDrop(state, GadgetEventOf(LibraryViewId, DragStart));
    ASSERT_EQ(dialogs.Drags, QStringList{"4"});

    const int32_t libraryIndex = state.LibraryList.Index();
    DropText(dialogs.Drags[0].toStdString());
    ASSERT_EQ(state.Playlist.Size(), 1);
    EXPECT_EQ(state.Playlist.At(0)->FileName, "6.wav");
    EXPECT_EQ(state.LibraryList.Index(), libraryIndex);
    EXPECT_EQ(playlistView->Rows().RowText(0), QStringLiteral("6.wav\n\n\n0"));
}

TEST_F(HandleDropTest, DroppedTextsReadAsLibraryPositions)
{
    struct Case {
        const char* Text;
        const char* Added;  // nullptr: nothing
    };
    FillLibrary(3);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "1x" means 1. Text without a number and negative numbers give the first song. With three
    // songs, 3 is already past the end, and a huge number must not wrap round to a valid position.
    for (const Case& c :
         {Case{"  2", "2.wav"}, Case{"abc", "0.wav"}, Case{"-1", "0.wav"}, Case{"3", nullptr},
          Case{"99999999999999999999", nullptr}, Case{"1x", "1.wav"}}) {
        SCOPED_TRACE(c.Text);
        // List and view are emptied separately, so that each case starts with both at zero rows.
        state.Playlist.Clear();
        playlistView->Rows().RemoveAllRows();
        DropText(c.Text);
        EXPECT_EQ(FileNames(state.Playlist), c.Added == nullptr
                                                 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.Added});
    }
    EXPECT_EQ(StoredColumn("filename").size(), 3u);  // playlist songs are not stored
}

TEST_F(HandleDropTest, DropOnThePlaylistStopsThePlayingSong)
{
    FillLibrary(2);
    DropText("0");
    // Playback is only pretended here by setting the fields by hand; the drop has to react to
    // PlayingIndex and PlayerState.
    state.Playlist.Select(0);
    state.PlayingIndex = 0;
    state.PlayerState = Playing;

    DropText("1");
    EXPECT_EQ(state.PlayingIndex, -1);
    EXPECT_EQ(state.PlayerState, Playing);  // left as it was; the new song is not started
    EXPECT_EQ(FileNames(state.Playlist), (std::vector<std::string>{"0.wav", "1.wav"}));
}

}  // namespace
