// Row texts, running numbers that keep their gaps, and the row operations
// on both lists, the playing playlist song included.
#include <gtest/gtest.h>

#include <QColor>
#include <QHeaderView>

#include <filesystem>
#include <string>

#include "core/SongList.h"
#include "songs/AddSong.h"
#include "tests/songs/ImportFixture.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/SecondConnection.h"
#include "ui/ListRows.h"

namespace {

// Checks that a song list, the rows of its view and the stored database rows stay in step while
// songs are added, deleted or given likes. The fill helpers call AddSong, which puts each song
// into the list and the view together; a test then selects a view row, runs one operation and
// compares the sides. Deletes and likes start from the row selected in the view, while the list
// keeps a cursor of its own, so both are checked. PlayingIndex and PlayerState in the shared state
// must follow deletes in the playlist, and message boxes are collected in dialogs.
QStringList Column(const SongListView& view, int column)
{
    QStringList cells;
    for (int row = 0; row < view.Rows().RowCount(); ++row)
        cells << view.Rows().CellText(row, column);
    return cells;
}

class ListRowsTest : public ImportFixture {
protected:
    void FillLibrary(int count)
    {
        // The batch ends with this function, so it is already destroyed when a test reads the
        // table.
        InsertBatch batch(state);
        for (int i = 0; i < count; ++i)
            AddSong(state, state.LibraryList, folder.Path(), "s" + std::to_string(i + 1) + ".mp3",
                    "mp3", *libraryView, 0, &batch, true);
    }

    // Playlist songs p0 .. p(n-1) with real streams, song `playing` playing.
    void FillPlaylist(int count, int playing)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "p" + std::to_string(i) + ".wav";
            WriteWavFile(folder / name, 8000, 1, 2.0);
            // Puts the cursor on the last element before each add, so that the playlist comes out
            // in the order p0, p1, p2 that the tests count on. For the still empty list this is
            // Select(-1).
            state.Playlist.Select(state.Playlist.Size() - 1);
            AddSong(state, state.Playlist, folder.Path(), name, "wav", *playlistView, 0, nullptr,
                    false);
        }
        state.Playlist.Select(playing);
        ASSERT_TRUE(BASS_ChannelPlay(state.Playlist.Current()->Stream, 1));
        // The stream was started directly, so the position and the player state are set by hand to
        // match it; the delete tests depend on both.
        state.PlayingIndex = playing;
        state.PlayerState = Playing;
    }
};

TEST(SongRowText, NumberedPlainAndExtendedForms)
{
    SongRecord song;
    song.Title.Set(std::string(30, 't'));
    song.Artist.Set("Band  ");
    song.Album.Set("Album");
    song.Likes = 12;
    song.Genre = 14;
    song.Year.Set("1984");
    const QString title = QString(30, u't');

    // The index counts from 0 and the shown number from 1, so 6 gives "7". The last argument
    // switches the number on, and the trailing blanks of the artist stay in the text.
    EXPECT_EQ(SongRowText(song, 6, false, true), "7\n" + title + "\nBand  \nAlbum\n12");
    EXPECT_EQ(SongRowText(song, 6, false, false), title + "\nBand  \nAlbum\n12");
    // The extended form appends genre, year and comment. The comment was not set here, so "No
    // Information" takes its place.
    EXPECT_EQ(SongRowText(song, 0, true, true),
              "1\n" + title + "\nBand  \nAlbum\n12\nR&B\n1984\nNo Information");
    // A comment made of blanks counts as a comment: it is shown as it is, without the replacement
    // text.
    song.Comment.Set("   ");
    EXPECT_TRUE(SongRowText(song, 0, true, false).endsWith(QStringLiteral("\n1984\n   ")));

    // UTF-8 texts, a broken sequence and a negative count.
    song.Artist.Set("Bj\xc3\xb6rk");
    // The lone lead byte at the end decodes to a replacement character and must not swallow the
    // line break after it, or the likes would slip into the album's field.
    song.Album.Set("caf\xc3");
    song.Likes = -3;
    EXPECT_EQ(SongRowText(song, 99, false, true),
              "100\n" + title + QString::fromUtf8("\nBj\xc3\xb6rk\ncaf\xc3\n-3"));
}

TEST_F(ListRowsTest, RowsKeepTheirNumbersAndColours)
{
    FillLibrary(5);
    EXPECT_EQ(Column(*libraryView, 0), (QStringList{"1", "2", "3", "4", "5"}));

    SongRecord extra;
    extra.Title.Set("first");
    // The row goes to the top with number 1, and the old first row keeps its own 1. Index 99 lies
    // past the end, so the next row is appended, yet its number is still 99 + 1 = 100.
    AddSongRow(extra, 0, false, *libraryView, true);
    AddSongRow(extra, 99, false, *libraryView, true);
    EXPECT_EQ(Column(*libraryView, 0), (QStringList{"1", "1", "2", "3", "4", "5", "100"}));
    // AddSongRow was given no list, so both extra rows go again to make view and list match. The
    // last one goes first, because removing row 0 would shift it to index 5.
    libraryView->RemoveRow(6);
    libraryView->RemoveRow(0);

    libraryView->SelectRow(2);
    // Row 2 shows number 3 and holds s3.mp3. The later rows move up but keep their numbers, which
    // leaves the gap between 2 and 4.
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    EXPECT_EQ(Column(*libraryView, 0), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(FileNames(state.LibraryList),
              (std::vector<std::string>{"s1.mp3", "s2.mp3", "s4.mp3", "s5.mp3"}));
    EXPECT_EQ(StoredColumn("filename"),
              (std::vector<std::string>{"s1.mp3", "s2.mp3", "s4.mp3", "s5.mp3"}));
    EXPECT_EQ(state.LibraryList.Index(), 1);  // the element before the removed one

    for (int column = 0; column < libraryView->Rows().columnCount(); ++column) {
        EXPECT_EQ(libraryView->Rows().CellTextColor(3, column), QColor(255, 0, 0));
        EXPECT_EQ(libraryView->Rows().CellBackgroundColor(3, column), QColor(255, 255, 255));
    }
}

TEST_F(ListRowsTest, SelectedRowAndItsEmptyListBox)
{
    // An empty list gives 0 along with a box, while a filled list without a selection gives -1 and
    // no box. A result of 0 therefore does not prove that a row is selected.
    EXPECT_EQ(SelectedRow(state, *libraryView), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{"List empty"});
    FillLibrary(3);
    EXPECT_EQ(SelectedRow(state, *libraryView), -1);
    libraryView->SelectRow(2);
    EXPECT_EQ(SelectedRow(state, *libraryView), 2);
    EXPECT_EQ(dialogs.Messages.size(), 1u);

    // Nothing selected: Delete changes nothing.
    libraryView->clearSelection();
    // The list has a current element but the view has no selection; the delete must go by the view
    // and leave the cursor at 1.
    state.LibraryList.Select(1);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    EXPECT_EQ(state.LibraryList.Size(), 3);
    EXPECT_EQ(state.LibraryList.Index(), 1);
}

TEST_F(ListRowsTest, DeletingThePlayingPlaylistRowStopsIt)
{
    FillPlaylist(3, 1);
    // The handle is read before the delete, since afterwards the song can no longer be reached
    // through the list. BASS also reports an invalid handle as stopped, so the check below holds
    // for a freed stream too.
    const uint32_t stream = state.Playlist.Current()->Stream;
    playlistView->SelectRow(1);
    DeleteSelectedSong(state, state.Playlist, *playlistView, false);

    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    EXPECT_EQ(state.PlayingIndex, -1);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(FileNames(state.Playlist), (std::vector<std::string>{"p0.wav", "p2.wav"}));
    // The playlist view has no number column, so column 0 is the title, here the file name.
    EXPECT_EQ(Column(*playlistView, 0), (QStringList{"p0.wav", "p2.wav"}));
}

TEST_F(ListRowsTest, DeletingARowAboveThePlayingOneKeepsItCurrent)
{
    FillPlaylist(3, 2);
    playlistView->SelectRow(0);
    DeleteSelectedSong(state, state.Playlist, *playlistView, false);

    EXPECT_EQ(state.PlayerState, Playing);
    // The playing song moved from position 2 to 1 when row 0 went, and the cursor has to move with
    // it.
    EXPECT_EQ(state.PlayingIndex, 1);
    ASSERT_NE(state.Playlist.Current(), nullptr);
    EXPECT_EQ(state.Playlist.Current()->FileName, "p2.wav");
    // Nothing renders the manual output, so a playing stream reads as stalled.
    EXPECT_NE(BASS_ChannelIsActive(state.Playlist.Current()->Stream), BASS_ACTIVE_STOPPED);

    // A library row at the playing position leaves the playlist alone.
    FillLibrary(3);
    libraryView->SelectRow(1);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.PlayerState, Playing);
}

TEST_F(ListRowsTest, DeletingAllSongsEmptiesListViewAndTable)
{
    // With no songs to delete the player state stays as it was; only the later call on a filled
    // list sets NoSongLoaded.
    state.PlayerState = Stopped;
    DeleteAllSongsAndTheirDatabaseRows(state, state.LibraryList, *libraryView);
    EXPECT_EQ(state.PlayerState, Stopped);

    FillLibrary(3);
    DeleteAllSongsAndTheirDatabaseRows(state, state.LibraryList, *libraryView);
    EXPECT_EQ(state.LibraryList.Size(), 0);
    EXPECT_EQ(libraryView->Rows().RowCount(), 0);
    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    EXPECT_EQ(activityText->text(), QStringLiteral("Delete Song: s3.mp3"));
    EXPECT_TRUE(StoredColumn("filename").empty());
}

TEST_F(ListRowsTest, DeletingAllSongsShowsEachDatabaseErrorOnce)
{
    // Every song's delete fails alike; one box says so, not one per song.
    const struct {
        const char* name;
        void (*breakDatabase)();
        const char* box;
    } cases[] = {
        {"full disk",
         [] {
             // The trigger lets the database open normally and makes each delete fail with this
             // text, which then has to appear in the box.
             ASSERT_TRUE(RunSql(DatabasePath(),
                                "CREATE TRIGGER full BEFORE DELETE ON Music "
                                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
         },
         "Can't execute the query: database or disk is full"},
        {"file gone", [] { std::filesystem::remove(DatabasePath()); }, "Can't open database !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreateDatabase(state);
        FillLibrary(4);
        // The connection is closed before the database is broken, so the delete has to open it
        // again and meets the missing file in the second case.
        CloseDatabase(state);
        c.breakDatabase();
        dialogs.Messages.clear();

        DeleteAllSongsAndTheirDatabaseRows(state, state.LibraryList, *libraryView);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.box});
        // A failed database delete does not keep the songs: list and view are emptied all the
        // same.
        EXPECT_EQ(state.LibraryList.Size(), 0);
        EXPECT_EQ(libraryView->Rows().RowCount(), 0);
        CloseDatabase(state);
        std::filesystem::remove(DatabasePath());
    }
}

TEST_F(ListRowsTest, RaiseLikesRenumbersOnlyItsRow)
{
    FillLibrary(5);
    libraryView->SelectRow(1);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);
    ASSERT_EQ(Column(*libraryView, 0), (QStringList{"1", "3", "4", "5"}));

    libraryView->SelectRow(1);
    // The selected row 1 holds s3.mp3 with number 3. Rewriting its text takes the number from the
    // row index, 1 + 1 = 2, while the other rows keep 1, 4 and 5.
    RaiseLikes(state, state.LibraryList, 3, *libraryView);
    EXPECT_EQ(libraryView->Rows().RowText(1), QStringLiteral("2\ns3.mp3\n\n\n3"));
    EXPECT_EQ(Column(*libraryView, 0), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(state.LibraryList.At(1)->Likes, 3);
    EXPECT_EQ(StoredColumn("likes"), (std::vector<std::string>{"0", "3", "0", "0"}));
    EXPECT_EQ(state.LibraryList.Index(), 0);  // cursor put back
    EXPECT_EQ(libraryView->Rows().CellTextColor(1, 4), QColor(255, 0, 0));

    // The list is not reordered: a new song with likes goes before the first
    // song with fewer, here the very first one.
    {
        InsertBatch batch(state);
        // The likes now run 0, 3, 0, 0. A song with 1 like goes before s1.mp3, the first with
        // fewer, although s3.mp3 with 3 likes stands further down.
        AddSong(state, state.LibraryList, folder.Path(), "new.mp3", "mp3", *libraryView, 1, &batch,
                true);
    }
    EXPECT_EQ(state.LibraryList.Index(), 0);
    EXPECT_EQ(libraryView->Rows().CellText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(libraryView->Rows().CellText(1, 0), QStringLiteral("1"));
}

TEST_F(ListRowsTest, RaiseLikesNeedsASelectionAndACurrentSong)
{
    FillLibrary(3);
    RaiseLikes(state, state.LibraryList, 5, *libraryView);  // nothing selected
    libraryView->SelectRow(0);
    DeleteSelectedSong(state, state.LibraryList, *libraryView, true);  // no current element now
    // Row 0 is selected again, but deleting the first element left the list without a current one,
    // and RaiseLikes must then change nothing.
    libraryView->SelectRow(0);
    RaiseLikes(state, state.LibraryList, 5, *libraryView);
    for (int32_t i = 0; i < state.LibraryList.Size(); ++i)
        EXPECT_EQ(state.LibraryList.At(i)->Likes, 0);
    EXPECT_EQ(StoredColumn("likes"), (std::vector<std::string>{"0", "0"}));
}

TEST_F(ListRowsTest, LikesStopAtTheLargestCount)
{
    FillLibrary(1);
    // Three below the limit: adding 2 still fits, adding 5 would overflow and stops at the limit,
    // and adding 1 there changes nothing. The view and the table must show the limited value as
    // well.
    state.LibraryList.At(0)->Likes = INT32_MAX - 3;
    libraryView->SelectRow(0);
    RaiseLikes(state, state.LibraryList, 2, *libraryView);
    EXPECT_EQ(state.LibraryList.At(0)->Likes, INT32_MAX - 1);
    RaiseLikes(state, state.LibraryList, 5, *libraryView);
    EXPECT_EQ(state.LibraryList.At(0)->Likes, INT32_MAX);
    RaiseLikes(state, state.LibraryList, 1, *libraryView);
    EXPECT_EQ(state.LibraryList.At(0)->Likes, INT32_MAX);
    EXPECT_EQ(libraryView->Rows().CellText(0, 4), QStringLiteral("2147483647"));
    EXPECT_EQ(StoredColumn("likes"), (std::vector<std::string>{"2147483647"}));
}

// The row ends up first and in full below the header, whatever the heights
// of the header and the rows, scrolled to from above or from below.
TEST_F(ListRowsTest, ScrollRowToTop)
{
    window.resize(400, 300);
    libraryView->setGeometry(0, 0, 400, 300);
    // A header taller than a row, as some styles and fonts make it.
    libraryView->header()->setFixedHeight(30);
    window.show();
    FillLibrary(200);
    ASSERT_EQ(libraryView->TopVisibleRow(), 0);
    // From row 0 the view goes down to 41, up to 30 and down to 120. At least 80 rows follow each
    // target, enough to fill the view below it.
    for (const int row : {41, 30, 120}) {
        ScrollRowToTop(*libraryView, row);
        EXPECT_EQ(libraryView->TopVisibleRow(), row);
    }
    // Row 0 has no row above it: the view stays where it stands.
    ScrollRowToTop(*libraryView, 0);
    EXPECT_EQ(libraryView->TopVisibleRow(), 120);
}

}  // namespace
