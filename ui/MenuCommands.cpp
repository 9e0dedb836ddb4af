// The menu items and keyboard shortcuts: delete, likes, quit, "reset db",
// "extended view", "about" and "contact". Menu items and shortcuts share one
// number space, so only the event's number counts.
#include "ui/MenuCommands.h"

#include <malloc.h>

#include <memory>

#include "core/GadgetNumbers.h"
#include "core/ProductNames.h"
#include "playback/PlaybackControl.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/LibraryPrefetch.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "ui/Focus.h"
#include "ui/ListRows.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

constexpr int ExtendedColumnWidth = 50;
const char* const ExtendedColumns[] = {"genre", "year", "comment"};

void DeleteKey(WindowState& state)
{
    Gadgets& gadgets = state.Gadgets;
    if (HasFocus(state, gadgets.PlaylistView))
        DeleteSelectedSong(state, state.Playlist, *gadgets.PlaylistView, false);
    else if (HasFocus(state, gadgets.LibraryView))
        DeleteSelectedSong(state, state.LibraryList, *gadgets.LibraryView, true);
}

void ResetDatabase(WindowState& state)
{
    StopPlaylistSong(state);
    DeleteAllSongsAndTheirDatabaseRows(state, state.LibraryList, *state.Gadgets.LibraryView);
    DeleteAllSongsAndTheirDatabaseRows(state, state.Playlist, *state.Gadgets.PlaylistView);
    DeleteDatabaseFile(state);
    CreateDatabase(state);
    // Every record went: their pages go back to the system.
    malloc_trim(0);
}

void SwitchExtendedView(WindowState& state)
{
    SongListView& library = *state.Gadgets.LibraryView;
    SongListView& playlist = *state.Gadgets.PlaylistView;
    // The songs are probed ahead on other threads, as at start-up, while
    // the lists empty; the read-ahead's connection closes before the
    // load's opens.
    CloseDatabase(state);
    auto ahead = std::make_unique<LibraryPrefetch>(DatabasePath());
    StopPlaylistSong(state);
    state.PlayerState = NoSongLoaded;
    if (state.ExtendedView == 1) {
        state.ExtendedView = 0;
        for (SongListView* view : {&library, &playlist})
            for (int i = 0; i < 3; ++i)
                view->Rows().RemoveLastColumn();
    } else {
        state.ExtendedView = 1;
        for (SongListView* view : {&library, &playlist})
            for (const char* title : ExtendedColumns)
                view->AddColumn(title, ExtendedColumnWidth);
    }
    library.Rows().RemoveAllRows();
    playlist.Rows().RemoveAllRows();
    state.LibraryList.Clear();
    state.Playlist.Clear();
    ahead->WaitUntilRowsRead();
    LoadLibrary(state, state.LibraryList, library, ahead.get());
    ahead.reset();
    // The old records and the read-ahead's probes were freed among the new
    // records: their pages go back to the system instead of staying resident.
    malloc_trim(0);
}

QString AboutText()
{
    return QString("Tornalux 1.0\n\nA music library manager and player.\n\nMade by %1.")
        .arg(QString::fromUtf8(MakerName));
}

}  // namespace

void HandleMenuEvent(WindowState& state, const Event& event)
{
    if (state.Gadgets.LibraryView == nullptr || state.Gadgets.PlaylistView == nullptr)
        return;
    const int number = event.Source;
    if (number >= ShiftOneId && number <= ShiftFiveId) {
        if (HasFocus(state, state.Gadgets.LibraryView))
            RaiseLikes(state, state.LibraryList, number - 2, *state.Gadgets.LibraryView);
        return;
    }
    switch (number) {
    case DeleteKeyId:
        DeleteKey(state);
        break;
    case EscapeKeyId:
    case ExitItemId:
        state.PlayerState = Quit;
        break;
    case ResetDbItemId:
        ResetDatabase(state);
        break;
    case ExtendedViewItemId:
        SwitchExtendedView(state);
        break;
    case AboutItemId:
        ShowMessage(state, AboutText());
        break;
    case ContactItemId:
        ShowMessage(state, QString(" email >> ") + QString::fromUtf8(ContactAddress));
        break;
    default:  // "reset Lib" (49) and any other number do nothing
        break;
    }
}
