// The song list's cursor rules, the fixed tag texts and the genre names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SongList.h"
#include "core/ShortString.h"
#include "core/SongRecord.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// A list of songs named "0", "1", ... so that cursor moves can be read back.
SongList ListOf(int count)
{
    // The loop makes the last song current before it adds, so each song goes to the end. For the
    // first song the list is empty, Select(-1) leaves nothing current and Add puts it at the
    // front. The returned list has its last song current, index count - 1, or -1 when count is 0.
    SongList list;
    for (int i = 0; i < count; ++i) {
        list.Select(list.Size() - 1);
        list.Add()->FileName = std::to_string(i);
    }
    return list;
}

std::string Name(const SongRecord* record)
{
    return record == nullptr ? "none" : record->FileName.Str();
}

// Reads through At rather than by moving the cursor, so a test can check Index right after calling
// it.
std::string Names(SongList& list)
{
    std::string names;
    for (int i = 0; i < list.Size(); ++i)
        names += list.At(i)->FileName;
    return names;
}

}  // namespace

TEST(SongList, CursorOperations)
{
    struct Case {
        const char* name;
        int size;
        // Gets a fresh list from ListOf, whose last song is current, and writes what it saw to
        // result. The index is checked after it returns.
        void (*act)(SongList&, std::string& result);
        std::string expectedResult;
        int expectedIndex;
    };
    const Case cases[] = {
        {"Select past the end", 3, [](SongList& l, std::string& r) { r = Name(l.Select(3)); },
         "none", -1},
        {"Select -1", 3,
         [](SongList& l, std::string& r) {
             // Makes a song current first, so the case shows that Select(-1) takes the current
             // element away.
             l.Select(1);
             r = Name(l.Select(-1));
         },
         "none", -1},
        {"Select in range", 3, [](SongList& l, std::string& r) { r = Name(l.Select(2)); }, "2", 2},
        {"Next after Reset on empty list", 0,
         [](SongList& l, std::string& r) {
             l.Reset();
             r = Name(l.Next());
         },
         "none", -1},
        {"Next after Reset starts at the first", 3,
         [](SongList& l, std::string& r) {
             // Needed because ListOf leaves the last song current. After Reset the index is -1,
             // and Next steps to 0.
             l.Reset();
             r = Name(l.Next());
         },
         "0", 0},
        {"Next at the last stays", 3,
         [](SongList& l, std::string& r) {
             l.Select(2);
             // Running off the end gives null but leaves the index at 2, unlike Select past the
             // end, which drops it to -1.
             r = Name(l.Next());
         },
         "none", 2},
        {"Previous at the first stays", 3,
         [](SongList& l, std::string& r) {
             l.Select(0);
             r = Name(l.Previous());
         },
         "none", 0},
        {"Previous moves back", 3,
         [](SongList& l, std::string& r) {
             l.Select(2);
             r = Name(l.Previous());
         },
         "1", 1},
        {"First on empty list", 0, [](SongList& l, std::string& r) { r = Name(l.First()); }, "none",
         -1},
        {"DeleteCurrent on the first leaves none", 3,
         [](SongList& l, std::string& r) {
             // Deleting index 0 leaves index -1, so Next lands on index 0, where song "1" now
             // stands.
             l.Select(0);
             l.DeleteCurrent();
             r = Name(l.Next());
         },
         "1", 0},
        {"DeleteCurrent makes the one before current", 3,
         [](SongList& l, std::string& r) {
             l.Select(2);
             l.DeleteCurrent();
             // Song "1" is current and the list reads "01", so the joined text is "101".
             r = Name(l.Current()) + Names(l);
         },
         "101", 1},
        {"Clear", 3,
         [](SongList& l, std::string& r) {
             l.Select(1);
             l.Clear();
             // The "0" expected here is the size, not a song's name.
             r = std::to_string(l.Size());
         },
         "0", -1},
    };
    for (const Case& c : cases) {
        SongList list = ListOf(c.size);
        std::string result;
        c.act(list, result);
        EXPECT_EQ(result, c.expectedResult) << c.name;
        EXPECT_EQ(list.Index(), c.expectedIndex) << c.name;
    }
}

TEST(SongList, AddInsertsAfterTheCurrentOrAtTheFront)
{
    SongList list = ListOf(3);
    list.Reset();
    list.Add()->FileName = "F";  // no current element: the front
    EXPECT_EQ(Names(list), "F012");
    EXPECT_EQ(list.Index(), 0);
    // In "F012" index 2 holds song "1", so the new record goes to index 3, before "2", and becomes
    // current.
    list.Select(2);
    list.Add()->FileName = "M";
    EXPECT_EQ(Names(list), "F01M2");
    EXPECT_EQ(list.Index(), 3);
    // A new record has every field zero or empty.
    const SongRecord* added = list.Current();
    EXPECT_EQ(added->Likes, 0);
    EXPECT_EQ(added->Stream, 0u);
    EXPECT_TRUE(added->Title.Empty());
    EXPECT_EQ(added->TagSource, nullptr);
}

TEST(SongList, PushAndPopRestoreTheSavedElement)
{
    SongList list = ListOf(4);
    // Two positions go on the stack, song "1" and then none. They come back in reverse order, so
    // the first pop gives -1 even though song "3" was selected in between.
    list.Select(1);
    list.PushPosition();
    list.Reset();
    list.PushPosition();  // nothing current is a position too
    list.Select(3);
    list.PopPosition();
    EXPECT_EQ(list.Index(), -1);
    // The saved element is found again after an insert in front of it.
    list.Reset();
    // With nothing current, "F" goes to the front and moves song "1" from index 1 to 2. The second
    // pop must follow the element and not the old index.
    list.Add()->FileName = "F";
    list.PopPosition();
    EXPECT_EQ(Name(list.Current()), "1");
    EXPECT_EQ(list.Index(), 2);
}

// Other code keeps pointers to records: a record stays where it is through
// any number of adds and deletes around it, in order, and a record made where
// a deleted one was starts out empty.
// The record is its stream's only holder: whatever takes a record away
// releases the stream, and only that one.
TEST(SongList, ARecordTakesItsStreamWithIt)
{
    ASSERT_TRUE(EngineInitManual(44100));
    TempFolder folder;
    const std::string song = folder / "song.wav";
    WriteWavFile(song, 44100, 2, 0.1);
    const auto alive = [](HSTREAM handle) {
        BASS_ChannelGetLength(handle, BASS_POS_BYTE);
        return BASS_ErrorGetCode() == BASS_OK;
    };
    std::vector<HSTREAM> streams;
    {
        SongList list;
        for (int i = 0; i < 4; ++i) {
            list.Select(list.Size() - 1);
            streams.push_back(list.Add()->Stream = BASS_StreamCreateFile(0, song.c_str(), 0, 0, 0));
            ASSERT_NE(streams.back(), 0u);
        }
        list.Select(1);
        list.DeleteCurrent();
        EXPECT_FALSE(alive(streams[1]));
        EXPECT_TRUE(alive(streams[0]) && alive(streams[2]) && alive(streams[3]));

        SongList other;
        other.Add()->Stream = BASS_StreamCreateFile(0, song.c_str(), 0, 0, 0);
        streams.push_back(other.At(0)->Stream);
        other = std::move(list);  // the records it had go
        EXPECT_FALSE(alive(streams[4]));
        EXPECT_TRUE(alive(streams[0]));
        other.Clear();
        EXPECT_FALSE(alive(streams[0]) || alive(streams[2]) || alive(streams[3]));

        list.Select(-1);
        list.Add()->Stream = BASS_StreamCreateFile(0, song.c_str(), 0, 0, 0);
        streams.push_back(list.At(0)->Stream);
    }
    EXPECT_FALSE(alive(streams[5])) << "a list that ends releases its records' streams";
    BASS_Free();
}

TEST(SongList, RecordsKeepTheirPlaceThroughAddsAndDeletes)
{
    SongList list;
    std::vector<std::string> expected;      // the names in list order
    std::vector<const SongRecord*> madeAt;  // by song number
    for (int i = 0; i < 3000; ++i) {
        const int32_t after = (i * 7) % (list.Size() + 1) - 1;  // -1: the front
        list.Select(after);
        SongRecord* record = list.Add();
        EXPECT_TRUE(record->FileName.Empty() && record->FolderPath.Str().empty() && record->Likes == 0 &&
                    record->Stream == 0)
            << i;
        record->FileName = "song " + std::to_string(i);
        record->FolderPath = "/a folder path long enough to be kept on the heap/";
        record->Likes = i;
        expected.insert(expected.begin() + (after + 1), record->FileName.Str());
        madeAt.push_back(record);
        if (i % 3 == 2) {
            const int32_t gone = (i * 13) % list.Size();
            list.Select(gone);
            list.DeleteCurrent();
            EXPECT_EQ(list.Index(), gone - 1);
            expected.erase(expected.begin() + gone);
        }
    }
    ASSERT_EQ(list.Size(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < list.Size(); ++i) {
        const SongRecord* record = list.At(i);
        ASSERT_EQ(record->FileName, expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(record->FolderPath, "/a folder path long enough to be kept on the heap/");
        const int number = std::stoi(record->FileName.Str().substr(5));
        EXPECT_EQ(record->Likes, number);
        EXPECT_EQ(record, madeAt[static_cast<std::size_t>(number)]) << record->FileName;
    }

    // A moved list keeps its records where they are.
    const SongRecord* first = list.At(0);
    SongList moved = std::move(list);
    EXPECT_EQ(moved.At(0), first);
    EXPECT_EQ(moved.Size(), static_cast<int32_t>(expected.size()));

    // Emptied by deletes or by Clear, the list takes new songs again.
    while (moved.Size() > 0) {
        moved.Select(0);
        moved.DeleteCurrent();
    }
    moved.Add()->FileName = "again";
    EXPECT_EQ(Names(moved), "again");
    moved.Clear();
    moved.Add()->FileName = "and again";
    EXPECT_EQ(Names(moved), "and again");
}

TEST(FixedText, KeepsAtMostItsWidthAndNeverTrims)
{
    FixedText<30> title;
    title.Set(std::string(31, 'a'));
    EXPECT_EQ(title.Text(), std::string(30, 'a'));
    title.Set(std::string(30, 'b'));
    EXPECT_EQ(title.Text(), std::string(30, 'b'));
    title.Set("padded   ");
    EXPECT_EQ(title.Text(), "padded   ");
    // The explicit length of 8 keeps the zero byte and the text behind it in the string. Without
    // it the literal would already end at "cut" and Set would have nothing to cut off.
    title.Set(std::string("cut\0here", 8));
    EXPECT_EQ(title.Text(), "cut");
    // Width counts characters, not bytes: four two-byte characters fit in four.
    FixedText<4> year;
    // Five two-byte characters, 10 bytes, go in and the first four, 8 bytes, are kept, so the cut
    // falls between characters.
    year.Set("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(year.Text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

// Texts either side of the 15 bytes kept in place, through every way a
// record's texts are copied, moved and overwritten.
TEST(ShortString, KeepsEveryTextWhereverItLives)
{
    for (const std::size_t size : {0u, 1u, 14u, 15u, 16u, 30u, 120u}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'x');
        ShortString kept;
        kept.Assign(text);
        EXPECT_EQ(kept.View(), text);
        ShortString copy = kept;
        EXPECT_EQ(copy.View(), text);
        ShortString moved = std::move(copy);
        EXPECT_EQ(moved.View(), text);
        EXPECT_EQ(copy.View(), "");  // NOLINT(bugprone-use-after-move): left empty
        for (const std::size_t other : {3u, 40u}) {
            ShortString over;
            over.Assign(std::string(other, 'y'));
            over = kept;
            EXPECT_EQ(over.View(), text);
            over.Assign(std::string(other, 'z'));
            over = std::move(moved);
            EXPECT_EQ(over.View(), text);
            moved = over;
        }
        // From a view of itself: its own bytes must survive the assignment.
        kept.Assign(kept.View().substr(size / 2));
        EXPECT_EQ(kept.View(), text.substr(size / 2));
        kept.Clear();
        EXPECT_EQ(kept.View(), "");
        kept.Assign(text);
        kept.Assign(std::string_view());  // no address: as a database's empty field
        EXPECT_EQ(kept.View(), "");
    }
    EXPECT_EQ(sizeof(ShortString), 16u);
}

TEST(SongRecord, GenreNamesAndCommentText)
{
    // 79 is the last number with a name here. 80 and 255 lie above it and -1 below the range, and
    // all three must give "Unknown".
    const std::pair<int, const char*> genres[] = {
        {0, "Blues"},      {14, "R&B"},      {29, "Jazz+Funk"},   {40, "AlternRock"},
        {59, "Gangsta"},   {62, "Pop/Funk"}, {67, "Psychadelic"}, {78, "Rock & Roll"},
        {79, "Hard Rock"}, {80, "Unknown"},  {255, "Unknown"},    {-1, "Unknown"},
    };
    SongRecord record;
    for (const auto& [genre, name] : genres) {
        record.Genre = genre;
        EXPECT_EQ(GenreName(record), name) << genre;
    }
    EXPECT_EQ(CommentText(record), "No Information");
    record.Comment.Set("   ");
    EXPECT_EQ(CommentText(record), "   ");
}
