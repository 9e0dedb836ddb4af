// What the buttons, bars and list views do: preconditions, the refusal boxes,
// then the playback, list and search operations.
#include "ui/GadgetCommands.h"

#include <QLabel>
#include <QScrollBar>
#include <QSlider>

#include "core/GadgetNumbers.h"
#include "playback/NextSong.h"
#include "playback/PlaybackControl.h"
#include "songs/AddSong.h"
#include "ui/Focus.h"
#include "ui/ListRows.h"
#include "ui/SearchAndInfo.h"
#include "ui/SongListView.h"
#include "ui/StatusTexts.h"
#include "ui/WindowState.h"

namespace {

// Turns one gadget event into a change of the shared WindowState and into calls on the playback,
// list and search code. A double click is routed by keyboard focus, and then the event's Source
// picks a handler. The handlers check their conditions first and leave early, often with a message
// box, so the operation after the checks can rely on them. Whether a song is under way is read
// from PlayingIndex, where -1 means none, or from PlayerState, depending on the command.
const QString NoSongInPlaylist = "No Song in List! pleas add a Song to Playlist.";
const QString NoSongSelected = "No Song Selected.";
const QString NoSongInList = "No Song in List";
const QString NoSongIsPlaying = "No Song is Playing";

bool PlaylistHasCurrent(WindowState& state)
{
    return state.Playlist.Current() != nullptr;
}

// Plays the selected playlist row from its beginning, or says none is selected.
void StartSelectedPlaylistSong(WindowState& state)
{
    const int row = SelectedRow(state, *state.Gadgets.PlaylistView);
    if (row == -1) {
        ShowMessage(state, NoSongSelected);
        return;
    }
    StartPlaylistSong(state, row);
}

// A bar event sent by someone other than the bar brings the bar's new value.
void TakeBarValue(QAbstractSlider* bar, const Event& event)
{
    // An event without a BarValue leaves the bar alone. setValue keeps the number within the bar's
    // range, so callers read the bar again afterwards instead of using the event's number.
    if (bar != nullptr && event.BarValue)
        bar->setValue(*event.BarValue);
}

// `field` indexes StatusFields directly and must be a valid index; the callers pass 0 for volume
// and 1 for pan. A field without a label is skipped.
void SetStatusField(WindowState& state, int field, const QString& text)
{
    if (QLabel* label = state.Gadgets.StatusFields[static_cast<std::size_t>(field)])
        label->setText(text);
}

// Puts the selected library song on the playlist (not started).
void LibraryDoubleClick(WindowState& state)
{
    // Comes before the row is looked at, so this call is made even when no library row is
    // selected.
    StopPlaylistSong(state);
    const int row = state.Gadgets.LibraryView->SelectedRowIndex();
    if (row < 0 || state.Gadgets.PlaylistView == nullptr)
        return;
    // The library's index is put back after the add. An index of 4 is selected again as 4, while
    // -1 (none) becomes 0.
    const int remembered = state.LibraryList.Index() == -1 ? 0 : state.LibraryList.Index();
    AddLibrarySongToPlaylist(state, row);
    state.LibraryList.Select(remembered);
}

// Plays the selected playlist song from its beginning.
void PlaylistDoubleClick(WindowState& state)
{
    if (!PlaylistHasCurrent(state)) {
        ShowMessage(state, NoSongInPlaylist);
        return;
    }
    StopPlaylistSong(state);
    StartSelectedPlaylistSong(state);
}

// Works as a toggle: a press while Playing only stops. In any other state, Paused included, it
// starts the selected row from its beginning.
void PlayButton(WindowState& state)
{
    if (state.PlayerState == Playing) {
        StopPlaylistSong(state);
        state.PlayerState = Stopped;
        return;
    }
    if (!PlaylistHasCurrent(state)) {
        ShowMessage(state, NoSongInPlaylist);
        return;
    }
    StartSelectedPlaylistSong(state);
}

void StopButton(WindowState& state)
{
    if (!PlaylistHasCurrent(state)) {
        ShowMessage(state, NoSongInList);
        return;
    }
    // Tests PlayingIndex and not PlayerState, so a paused song that still has its index can be
    // stopped too.
    if (state.PlayingIndex == -1) {
        ShowMessage(state, NoSongIsPlaying);
        return;
    }
    StopPlayingSong(state);
}

void PauseButton(WindowState& state)
{
    if (state.Playlist.Size() == 0) {
        ShowMessage(state, NoSongInList);
        return;
    }
    if (state.PlayingIndex == -1) {
        ShowMessage(state, NoSongIsPlaying);
        return;
    }
    // Set before the call, so PauseOrResume finds Paused on every press that gets this far.
    state.PlayerState = Paused;
    if (SongRecord* current = state.Playlist.Current())
        PauseOrResume(state, *current);
}

void SongInfoButton(WindowState& state)
{
    if (state.LibraryList.Size() == 0) {
        ShowMessage(state, "No Song Load");
        return;
    }
    SongListView* libraryView = state.Gadgets.LibraryView;
    SongListView* playlistView = state.Gadgets.PlaylistView;
    // A selection in the library wins over one in the playlist. With neither, nothing is shown.
    if (SelectedRow(state, *libraryView) >= 0) {
        if (!ShowSongInfo(state, state.LibraryList, *libraryView))
            ShowMessage(state, NoSongSelected);
    } else if (SelectedRow(state, *playlistView) >= 0) {
        if (!ShowSongInfo(state, state.Playlist, *playlistView))
            ShowMessage(state, NoSongSelected);
    }
}

}  // namespace

void HandleGadgetEvent(WindowState& state, const Event& event)
{
    const Gadgets& gadgets = state.Gadgets;
    // The handlers below dereference both views, so nothing runs until both exist.
    if (gadgets.LibraryView == nullptr || gadgets.PlaylistView == nullptr)
        return;

    // There is no return after a double click: the same event still goes through the switch.
    if (event.Type == LeftDoubleClick) {
        if (HasFocus(state, gadgets.LibraryView))
            LibraryDoubleClick(state);
        if (HasFocus(state, gadgets.PlaylistView))
            PlaylistDoubleClick(state);
    }

    // Fetched only after the double clicks, because adding a library song changes the playlist.
    SongRecord* current = state.Playlist.Current();
    switch (event.Source) {
    case PlayButtonId:
        PlayButton(state);
        break;
    case StopButtonId:
        StopButton(state);
        break;
    case PauseButtonId:
        PauseButton(state);
        break;
    case RandomButtonId:
        PlayRandomSong(state);
        break;
    case ForwardButtonId:
        if (state.PlayingIndex != -1 && current != nullptr)
            SeekForward(*current);
        break;
    case BackButtonId:
        if (state.PlayingIndex != -1 && current != nullptr)
            SeekBack(*current);
        break;
    case PositionBarId:
        TakeBarValue(gadgets.PositionBar, event);
        // Outside Playing the bar still takes its new value, but no seek follows.
        if (state.PlayerState == Playing && current != nullptr && gadgets.PositionBar != nullptr)
            SeekToSecond(*current, static_cast<double>(gadgets.PositionBar->value()));
        break;
    case VolumeBarId:
        TakeBarValue(gadgets.VolumeBar, event);
        if (gadgets.VolumeBar != nullptr) {
            state.Volume = gadgets.VolumeBar->value();
            SetStatusField(state, 0, VolumeStatusText(state.Volume));
            ApplyVolume(state);
        }
        break;
    case PanBarId:
        TakeBarValue(gadgets.PanBar, event);
        if (gadgets.PanBar != nullptr) {
            // The bar's 0..100 becomes -50..50: 50 is the centre, 0, and 20 gives -30.
            state.Pan = gadgets.PanBar->value() - 50;
            SetStatusField(state, 1, PanStatusText(state.Pan));
            ApplyPan(state);
        }
        break;
    case SearchButtonId:
        SearchSongs(state);
        break;
    case SongInfoButtonId:
        SongInfoButton(state);
        break;
    case LikeButton1Id:
    case LikeButton2Id:
    case LikeButton3Id:
    case LikeButton4Id:
    case LikeButton5Id:
        // Needs the five ids to be consecutive: LikeButton3Id lies 2 above LikeButton1Id and so
        // passes 3.
        RaiseLikes(state, state.LibraryList, event.Source - LikeButton1Id + 1,
                   *gadgets.LibraryView);
        break;
    default:
        break;
    }
}
