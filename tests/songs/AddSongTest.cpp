// AddSong: placement by likes, the tag copy and its fallback, what is stored.
#include <gtest/gtest.h>

#include <string>

#include "core/SongList.h"
#include "songs/AddSong.h"
#include "songs/ScanIndex.h"
#include "store/InsertBatch.h"
#include "tests/songs/ImportFixture.h"
#include "tests/support/AudioFixtures.h"

namespace {

class AddSongTest : public ImportFixture {
protected:
    // A playlist song whose file does not exist: fallback values, no stream.
    void AddMissing(const std::string& name, int32_t likes)
    {
        AddSong(state, state.Playlist, folder.Path(), name, "mp3", *playlistView, likes, nullptr,
                false);
    }

    // Adds a song the way a library import does, with a batch for storing and a row number.
    // AddSong leaves the new song current, which is how its record is found afterwards.
    SongRecord& AddToLibrary(const std::string& name)
    {
        // The batch lives for this one call, so two added songs go through two batches.
        InsertBatch batch(state);
        AddSong(state, state.LibraryList, folder.Path(), name, "wav", *libraryView, 0, &batch,
                true);
        return *state.LibraryList.Current();
    }
};

TEST_F(AddSongTest, PlacesBeforeTheFirstSongWithFewerLikes)
{
    struct Case {
        int32_t Likes;
        int Position;
    };
    // Against likes of 5, 3 and 1, a new song with 3 goes behind its equal and before the 1, at
    // index 2. With 9 it comes first, and with 0 no song has fewer, so it goes to the end at index
    // 3.
    for (const Case& c : {Case{3, 2}, Case{9, 0}, Case{0, 3}}) {
        // List and view are emptied together, as the checks below rely on row and index being the
        // same.
        state.Playlist.Clear();
        playlistView->Rows().RemoveAllRows();
        AddMissing("five", 5);
        AddMissing("three", 3);
        AddMissing("one", 1);
        ASSERT_EQ(FileNames(state.Playlist), (std::vector<std::string>{"five", "three", "one"}));

        AddMissing("new", c.Likes);
        SCOPED_TRACE(c.Likes);
        EXPECT_EQ(state.Playlist.At(c.Position)->FileName, "new");
        EXPECT_EQ(state.Playlist.Index(), c.Position);
        EXPECT_EQ(playlistView->Rows().CellText(c.Position, 0), QStringLiteral("new"));
        EXPECT_EQ(playlistView->Rows().RowCount(), 4);
    }
}

// A scan's index is kept by the list it covers: AddSong finds it there, keeps
// it in step, and leaves the other list's index alone.
TEST_F(AddSongTest, AScanIndexBelongsToItsListAndFollowsItsAdds)
{
    AddMissing("before", 2);
    {
        // This index is built when the list already holds a song, so it has to take in existing
        // entries as well as later adds.
        ScanIndex playlistIndex(state.Playlist);
        ScanIndex libraryIndex(state.LibraryList);
        EXPECT_EQ(ScanIndex::For(state.Playlist), &playlistIndex);
        EXPECT_EQ(ScanIndex::For(state.LibraryList), &libraryIndex);
        EXPECT_TRUE(playlistIndex.HasFileName("before"));
        // The limit itself does not count: the song with 2 likes is not below 2, and the one added
        // next with 1 like is.
        EXPECT_FALSE(playlistIndex.AnyLikesBelow(2));

        AddMissing("during", 1);
        EXPECT_TRUE(playlistIndex.HasFileName("during"));
        EXPECT_TRUE(playlistIndex.AnyLikesBelow(2));
        EXPECT_FALSE(libraryIndex.HasFileName("during"));
    }
    // The indexes went out of scope with the block, and the lookup must no longer find them.
    EXPECT_EQ(ScanIndex::For(state.Playlist), nullptr);
    EXPECT_EQ(ScanIndex::For(state.LibraryList), nullptr);
}

TEST_F(AddSongTest, CopiesTheTagAndRoundsTheLength)
{
    Id3v1Fields tag;
    // A lone E9 byte is not valid UTF-8, so it is converted to C3 A9; the artist's C3 B6 is a
    // valid pair and must not be converted a second time.
    tag.Title = "Caf\xE9 Noir";   // ISO-8859-1
    tag.Artist = "Bj\xC3\xB6rk";  // already UTF-8
    tag.Album = "Padded   ";
    tag.Year = "1999";
    tag.Comment = std::string(28, 'c');  // ID3v1.1: zero byte and track follow
    tag.Genre = 255;
    WriteWavFile(folder / "tagged.wav", 8000, 1, 2.6, &tag);

    const SongRecord& song = AddToLibrary("tagged.wav");
    EXPECT_NE(song.Stream, 0u);
    // 2.6 s rounds up to 3.
    EXPECT_EQ(song.LengthSeconds, 3);
    EXPECT_EQ(song.TagId.Text(), "TAG");
    EXPECT_EQ(song.Title.Text(), "Caf\xC3\xA9 Noir");
    EXPECT_EQ(song.Artist.Text(), "Bj\xC3\xB6rk");
    // Trailing spaces are kept in the record and in the row.
    EXPECT_EQ(song.Album.Text(), "Padded   ");
    EXPECT_EQ(song.Year.Text(), "1999");
    EXPECT_EQ(song.Comment.Text(), std::string(28, 'c'));
    // 255 is kept and stored as a plain number, although its name reads "Unknown".
    EXPECT_EQ(song.Genre, 255);
    EXPECT_EQ(GenreName(song), "Unknown");
    EXPECT_EQ(StoredColumn("genre"), std::vector<std::string>{"255"});
    // The cells are number, title, artist, album and likes; numbering starts at 1.
    EXPECT_EQ(libraryView->Rows().RowText(0),
              QString::fromUtf8("1\nCaf\xC3\xA9 Noir\nBj\xC3\xB6rk\nPadded   \n0"));
    EXPECT_EQ(activityText->text(), QStringLiteral("Add Song: tagged.wav"));
}

TEST_F(AddSongTest, WithoutTagTheFileNameIsTheTitle)
{
    const std::string longName = std::string(36, 'n') + ".wav";  // 40 characters
    WriteWavFile(folder / longName, 8000, 1, 1.0);
    // This file exists but cannot be decoded, so it takes the fallback path with a length of 0 and
    // is still added and stored.
    WriteFile(folder / "broken.wav", "not audio at all");

    const SongRecord& plain = AddToLibrary(longName);
    EXPECT_EQ(plain.LengthSeconds, 1);
    // An ID3v1 title holds 30 bytes, so the 40-character name is cut to its first 30, all of them
    // 'n', and loses its extension.
    EXPECT_EQ(plain.Title.Text(), longName.substr(0, 30));
    EXPECT_EQ(plain.Artist.Text(), "");
    EXPECT_EQ(plain.TagId.Text(), "");
    // 80 is the genre given to a song without a tag, unlike the 255 that a tag can carry.
    EXPECT_EQ(plain.Genre, 80);

    const SongRecord& broken = AddToLibrary("broken.wav");
    EXPECT_EQ(broken.LengthSeconds, 0);
    EXPECT_EQ(broken.Title.Text(), "broken.wav");
    EXPECT_EQ(broken.Genre, 80);

    // Reading a column closes the database first, which commits the adds; rows come back in rowid
    // order.
    EXPECT_EQ(StoredColumn("genre"), (std::vector<std::string>{"80", "80"}));
    EXPECT_EQ(StoredColumn("song"),
              (std::vector<std::string>{longName.substr(0, 30), "broken.wav"}));
    EXPECT_EQ(libraryView->Rows().CellText(1, 0), QStringLiteral("2"));
}

TEST_F(AddSongTest, PlaylistSongsAreNeitherStoredNorNumbered)
{
    WriteWavFile(folder / "a.wav", 8000, 1, 1.0);
    AddSong(state, state.Playlist, folder.Path(), "a.wav", "wav", *playlistView, 4, nullptr,
            false);
    EXPECT_EQ(StoredColumn("filename"), std::vector<std::string>{});
    // The playlist row has no number cell: the file name stands as title, band and album are
    // empty, and the likes come last.
    EXPECT_EQ(playlistView->Rows().RowText(0), QStringLiteral("a.wav\n\n\n4"));
}

}  // namespace
