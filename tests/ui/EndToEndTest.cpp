// The road of a song through the built window, as a user drives it: every
// step goes through the program's queue and dispatcher, with the engine
// over its manual output so that songs end when the test lets time pass.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/Dispatcher.h"
#include "core/ProductNames.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "store/DataFolder.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/RealWindow.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAlbum.h"
#include "tests/support/UserEvents.h"
#include "ui/LevelMeter.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

// One run of the program: state, window and gadgets built as start-up does
// (without the splash, the single-instance guard and the real timer).
struct Program {
    RecordingDialogs dialogs;
    WindowState state;
    std::unique_ptr<MainWindow> window;

    Program()
    {
        state.Dialogs = &dialogs;
        state.SetStartValues();
        state.Random.seed(7);
        window = OpenRealWindow(state);
    }

    // Queues the event as the window would and lets the main loop's
    // dispatcher take it.
    void Send(Event event)
    {
        state.Queue.Post(event);
        while (auto next = state.Queue.Take())
            DispatchEvent(state, *next);
    }
    void Gadget(int number, int type = 0) { Send(GadgetEventOf(number, type)); }
    void Menu(int number) { Send(MenuEventOf(number)); }
    void Tick() { Send(TickEvent()); }
    void DropFiles(const std::string& path) { Send(FileDropEvent(path)); }
    void DoubleClick(SongListView* view, int row)
    {
        view->setFocus();
        view->SelectRow(row);
        Gadget(view == state.Gadgets.LibraryView ? LibraryViewId : PlaylistViewId, LeftDoubleClick);
    }
    // Lets output time pass and the tick look at it, as the 10 ms timer does.
    void Play(double seconds)
    {
        const int steps = static_cast<int>(std::ceil(seconds / 0.05));
        for (int i = 0; i < steps; ++i) {
            EngineRenderManual(OutputRate / 20);
            Tick();
        }
    }
    QString Activity() const { return state.Gadgets.ActivityText->text(); }
    QString Time() const { return state.Gadgets.TimeText->text(); }
    QString LastMessage() const
    {
        return dialogs.Messages.empty() ? QString() : dialogs.Messages.back().Text;
    }

    static constexpr int OutputRate = 44100;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineInitManual(Program::OutputRate));
        // Three tagged songs of two seconds, one untagged, and a text file.
        WriteTestAlbum(music.Path());
        WriteFile(music.Path() + "Album/notes.txt", "not a song");
    }
    void TearDown() override { BASS_Free(); }

    ScopedDataHome dataHome;
    TempFolder music;
};

// Library position of the song with this file name.
int PositionOf(const SongList& list, const std::string& fileName)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list.At(i)->FileName == fileName)
            return i;
    return -1;
}

std::vector<QString> RowTexts(const SongListView& view)
{
    std::vector<QString> texts;
    for (int row = 0; row < view.Rows().RowCount(); ++row)
        texts.push_back(view.Rows().RowText(row));
    return texts;
}

}  // namespace

TEST_F(EndToEnd, ImportPlayContinueAndControlASong)
{
    Program program;
    WindowState& state = program.state;
    SongListView* library = state.Gadgets.LibraryView;
    SongListView* playlist = state.Gadgets.PlaylistView;

    // Refusals before anything is there.
    program.Gadget(PlayButtonId);
    program.Gadget(StopButtonId);
    program.Gadget(PauseButtonId);
    program.Gadget(RandomButtonId);
    program.Gadget(SongInfoButtonId);
    program.Gadget(SearchButtonId);
    EXPECT_EQ(program.dialogs.Texts(),
              QStringList({"No Song in List! pleas add a Song to Playlist.", "No Song in List",
                           "No Song in List", "No Song in List", "No Song Load",
                           "No Songfiles in List"}));
    program.dialogs.Messages.clear();

    program.DropFiles(music.Path() + "Album");
    ASSERT_EQ(library->Rows().RowCount(), 4);
    EXPECT_TRUE(program.dialogs.Messages.empty());
    EXPECT_TRUE(program.Activity().startsWith("Add Song: "));

    // Three songs onto the playlist by double-click; nothing starts yet.
    for (int row = 0; row < 3; ++row)
        program.DoubleClick(library, row);
    ASSERT_EQ(playlist->Rows().RowCount(), 3);
    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    program.Gadget(PlayButtonId);  // no playlist row selected yet
    EXPECT_EQ(program.LastMessage(), "No Song Selected.");
    program.Gadget(StopButtonId);
    EXPECT_EQ(program.LastMessage(), "No Song is Playing");

    playlist->SelectRow(0);
    program.Gadget(PlayButtonId);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 0);
    program.Play(0.5);
    const QString firstName = QString::fromStdString(state.Playlist.At(0)->FileName.Str());
    EXPECT_EQ(program.Activity(), "Song: " + firstName);
    EXPECT_EQ(program.Time(), "PlayTime:0:0:0 | Total PlayTime:0:0:2");
    // A sine of amplitude 20000 at the start volume of 50.
    EXPECT_NEAR(state.Gadgets.LeftLevelMeter->Value(), 10000, 2);
    EXPECT_EQ(state.Gadgets.PositionBar->maximum(), 2);

    // Pause twice: stands still, then goes on from the same place.
    program.Gadget(PauseButtonId);
    EXPECT_EQ(state.PlayerState, Paused);
    const QWORD pausedAt = BASS_ChannelGetPosition(state.Playlist.At(0)->Stream, BASS_POS_BYTE);
    program.Play(0.3);
    EXPECT_EQ(program.Activity(), "Song: Pause");
    EXPECT_EQ(BASS_ChannelGetPosition(state.Playlist.At(0)->Stream, BASS_POS_BYTE), pausedAt);
    program.Gadget(PauseButtonId);
    EXPECT_EQ(state.PlayerState, Playing);

    // Volume and pan: status bar texts, and the engine hears them.
    state.Gadgets.VolumeBar->setValue(20);
    program.Gadget(VolumeBarId);
    state.Gadgets.PanBar->setValue(0);
    program.Gadget(PanBarId);
    EXPECT_EQ(state.Gadgets.StatusFields[0]->text(), "Volumen: 20");
    EXPECT_EQ(state.Gadgets.StatusFields[1]->text(), "Pan: -50");
    EXPECT_EQ(state.Volume, 20);
    EXPECT_EQ(state.Pan, -50);

    // Seeking back at the start is refused by the engine and changes nothing.
    program.Gadget(BackButtonId);
    program.Play(2.0);  // the first song ends, the second starts
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_TRUE(playlist->IsRowSelected(1));
    program.Play(2.5);
    EXPECT_EQ(state.PlayingIndex, 2);
    program.Play(3.0);  // the last one ends: nothing restarts
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 2);
    EXPECT_EQ(BASS_ChannelIsActive(state.Playlist.At(2)->Stream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(state.Playlist.At(0)->Stream), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(playlist->IsRowSelected(2));

    // Play while playing stops; the tick then says so.
    program.Gadget(PlayButtonId);
    EXPECT_EQ(state.PlayerState, Stopped);
    program.Tick();
    EXPECT_EQ(program.Activity(), "Song: Stop");
    program.Gadget(PauseButtonId);
    EXPECT_EQ(program.LastMessage(), "No Song is Playing");

    // Escape ends the loop without a question.
    const std::size_t boxes = program.dialogs.Messages.size();
    program.Menu(EscapeKeyId);
    EXPECT_EQ(state.PlayerState, Quit);
    EXPECT_EQ(program.dialogs.Messages.size(), boxes);
}

TEST_F(EndToEnd, LikesSurviveARestartAndSearchAndInfoFindSongs)
{
    {
        Program program;
        program.DropFiles(music.Path() + "Album");
        SongListView* library = program.state.Gadgets.LibraryView;
        ASSERT_EQ(library->Rows().RowCount(), 4);

        library->setFocus();
        library->SelectRow(1);
        program.Gadget(LikeButton3Id);
        program.Menu(ShiftOneId + 1);  // Shift+2 while the library has the focus
        EXPECT_EQ(program.state.LibraryList.At(1)->Likes, 5);
        EXPECT_TRUE(library->Rows().CellText(1, 4) == "5")
            << library->Rows().RowText(1).toStdString();

        // Search: case counts, only file names are searched, the last match wins.
        const SongList& songs = program.state.LibraryList;
        int lastTrack = -1;
        for (int i = 0; i < songs.Size(); ++i)
            if (songs.At(i)->FileName.View().find("track") != std::string::npos)
                lastTrack = i;
        const int cursorBefore = songs.Index();
        program.dialogs.Answers = {"Track", "Band", "track", ""};
        program.Gadget(SearchButtonId);
        program.Gadget(SearchButtonId);          // in the tags only
        EXPECT_TRUE(library->IsRowSelected(1));  // nothing found: selection kept
        program.Gadget(SearchButtonId);
        EXPECT_TRUE(library->IsRowSelected(lastTrack));
        EXPECT_EQ(songs.Index(), cursorBefore);  // the list's cursor is back where it was
        program.Gadget(SearchButtonId);
        EXPECT_EQ(program.LastMessage(), "Nothing to do: ");
        EXPECT_EQ(program.dialogs.Questions.back().Title, "Tornalux  - 1.0");
        EXPECT_EQ(program.dialogs.Questions.back().Text, "Enter a Songname to Search");

        library->SelectRow(PositionOf(songs, "03 track.wav"));
        program.Gadget(SongInfoButtonId);
        EXPECT_EQ(program.LastMessage(),
                  "Song Titel: Song 3\n\rArtist: Band\n\rAlbum: Album\n\rYear: 1999\n\r"
                  "Comment: No Information\n\rGenre: Rock");
        library->SelectRow(PositionOf(songs, "untagged.wav"));
        program.Gadget(SongInfoButtonId);
        EXPECT_EQ(program.LastMessage(), "Error: requested Data is not available");

        program.Menu(AboutItemId);
        EXPECT_TRUE(program.LastMessage().contains("Tornalux"));
        EXPECT_TRUE(program.LastMessage().contains("1.0"));
        EXPECT_TRUE(program.LastMessage().contains("Kelbrandt"));
        program.Menu(ContactItemId);
        EXPECT_TRUE(program.LastMessage().startsWith(" email >> "));
    }
    BASS_Free();
    ASSERT_TRUE(EngineInitManual(Program::OutputRate));
    Program restarted;
    ASSERT_EQ(restarted.state.LibraryList.Size(), 4);
    // The window shows with every row the load read, not with the first alone.
    EXPECT_EQ(restarted.state.Gadgets.LibraryView->model()->rowCount(), 4);
    EXPECT_EQ(restarted.state.LibraryList.At(1)->Likes, 5);
    EXPECT_EQ(restarted.state.LibraryList.At(0)->Likes, 0);

    // A song whose file has since become a pipe has no information to give,
    // and asking for it does not wait on the pipe.
    const std::string turned = music.Path() + "Album/02 track.wav";
    std::filesystem::remove(turned);
    FifoTrap pipe(turned);
    restarted.state.Gadgets.LibraryView->SelectRow(
        PositionOf(restarted.state.LibraryList, "02 track.wav"));
    restarted.Gadget(SongInfoButtonId);
    EXPECT_EQ(restarted.LastMessage(), "No Song Selected.");
    EXPECT_FALSE(pipe.Sprung());
}

TEST_F(EndToEnd, ExtendedViewTwiceAndResetDatabaseWhilePlaying)
{
    Program program;
    WindowState& state = program.state;
    SongListView* library = state.Gadgets.LibraryView;
    SongListView* playlist = state.Gadgets.PlaylistView;
    program.DropFiles(music.Path() + "Album");
    program.DoubleClick(library, 0);
    program.DoubleClick(playlist, 0);
    EXPECT_EQ(state.PlayerState, Playing);
    const std::vector<QString> rowsBefore = RowTexts(*library);

    program.Menu(ExtendedViewItemId);
    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    EXPECT_EQ(state.PlayingIndex, -1);
    EXPECT_EQ(playlist->Rows().RowCount(), 0);
    EXPECT_EQ(library->Rows().columnCount(), 8);
    EXPECT_EQ(playlist->Rows().columnCount(), 7);
    EXPECT_EQ(library->Rows().ColumnTitle(7), "comment");
    ASSERT_EQ(library->Rows().RowCount(), 4);
    EXPECT_EQ(library->Rows().CellText(0, 5), "Rock");
    EXPECT_EQ(library->Rows().CellText(0, 7), "No Information");
    program.DoubleClick(library, 0);
    EXPECT_EQ(playlist->Rows().CellText(0, 4), "Rock");

    program.Menu(ExtendedViewItemId);
    EXPECT_EQ(library->Rows().columnCount(), 5);
    EXPECT_EQ(playlist->Rows().columnCount(), 4);
    EXPECT_EQ(playlist->Rows().RowCount(), 0);
    EXPECT_EQ(RowTexts(*library), rowsBefore);

    // Reset while playing: everything empty, now and at the next start.
    program.DoubleClick(library, 0);
    program.DoubleClick(playlist, 0);
    EXPECT_EQ(state.PlayerState, Playing);
    const std::size_t boxes = program.dialogs.Messages.size();
    program.Menu(ResetDbItemId);
    EXPECT_EQ(program.dialogs.Messages.size(), boxes);
    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    EXPECT_EQ(library->Rows().RowCount(), 0);
    EXPECT_EQ(playlist->Rows().RowCount(), 0);
    EXPECT_TRUE(program.Activity().startsWith("Delete Song: "));
    program.Tick();
    EXPECT_EQ(program.Activity(), "Song: No Information");
    EXPECT_TRUE(std::filesystem::exists(DatabasePath()));

    Program restarted;
    EXPECT_EQ(restarted.state.LibraryList.Size(), 0);
    EXPECT_TRUE(restarted.dialogs.Messages.empty());
}

// Delete removes the chosen row and leaves no row selected: pressed again it
// removes nothing, in the library (view and table) and in the playlist.
TEST_F(EndToEnd, DeletePressedTwiceRemovesOnlyTheChosenSong)
{
    Program program;
    WindowState& state = program.state;
    SongListView* library = state.Gadgets.LibraryView;
    SongListView* playlist = state.Gadgets.PlaylistView;
    program.DropFiles(music.Path() + "Album");
    for (int row = 0; row < 3; ++row)
        program.DoubleClick(library, row);
    ASSERT_EQ(library->Rows().RowCount(), 4);
    ASSERT_EQ(playlist->Rows().RowCount(), 3);

    struct Case {
        const char* Name;
        SongListView* View;
        const SongList& List;
    };
    for (const Case& c : {Case{"library", library, state.LibraryList},
                          Case{"playlist", playlist, state.Playlist}}) {
        SCOPED_TRACE(c.Name);
        std::vector<QString> rows = RowTexts(*c.View);
        c.View->setFocus();
        c.View->SelectRow(1);
        program.Menu(DeleteKeyId);
        EXPECT_EQ(c.View->SelectedRowIndex(), -1);
        program.Menu(DeleteKeyId);
        rows.erase(rows.begin() + 1);
        EXPECT_EQ(RowTexts(*c.View), rows);
        EXPECT_EQ(c.List.Size(), static_cast<int32_t>(rows.size()));
        EXPECT_EQ(c.View->SelectedRowIndex(), -1);
    }
    EXPECT_TRUE(program.dialogs.Messages.empty());
    Program restarted;  // the table lost the one song too
    EXPECT_EQ(restarted.state.LibraryList.Size(), 3);
}

TEST_F(EndToEnd, DeleteKeyByFocusAndRowDragOntoThePlaylist)
{
    Program program;
    WindowState& state = program.state;
    SongListView* library = state.Gadgets.LibraryView;
    SongListView* playlist = state.Gadgets.PlaylistView;
    program.DropFiles(music.Path() + "Album");
    ASSERT_EQ(library->Rows().RowCount(), 4);

    // Delete with the focus on a button deletes nothing.
    library->SelectRow(0);
    state.Gadgets.SearchButton->setFocus();
    program.Menu(DeleteKeyId);
    EXPECT_EQ(library->Rows().RowCount(), 4);

    // Delete with the library focused removes the row and the stored song.
    library->setFocus();
    program.Menu(DeleteKeyId);
    EXPECT_EQ(library->Rows().RowCount(), 3);

    // A row dragged out carries its position; dropped on the playlist it adds that song.
    library->SelectRow(1);
    program.Gadget(LibraryViewId, DragStart);
    ASSERT_EQ(program.dialogs.Drags, QStringList({"1"}));
    program.Send(RowsDropEvent("1"));
    ASSERT_EQ(playlist->Rows().RowCount(), 1);
    EXPECT_EQ(state.Playlist.At(0)->FileName, state.LibraryList.At(1)->FileName);

    // The playlist's Delete leaves the library alone.
    playlist->setFocus();
    playlist->SelectRow(0);
    program.Menu(DeleteKeyId);
    EXPECT_EQ(playlist->Rows().RowCount(), 0);
    EXPECT_EQ(library->Rows().RowCount(), 3);

    Program restarted;
    EXPECT_EQ(restarted.state.LibraryList.Size(), 3);
}
