#include "app/Dispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/GadgetNumbers.h"
#include "playback/PlayerCommands.h"
#include "playback/TimerTick.h"
#include "store/DatabaseSlot.h"
#include "ui/GadgetCommands.h"
#include "ui/HandleDrop.h"
#include "ui/MenuCommands.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

// The row a desktop's Play starts: read from the view itself, as a button's
// SelectedRow would box "List empty" over an empty playlist.
int32_t SelectedPlaylistRow(const WindowState& state)
{
    const SongListView* view = state.Gadgets.PlaylistView;
    return view != nullptr ? view->SelectedRowIndex() : -1;
}

}  // namespace

void DispatchEvent(WindowState& state, const Event& event)
{
    // Any event but the tick's own may change what the tick shows: a
    // resting tick wakes before the handlers run, so its next run (10 ms
    // on, after them) shows what they did.
    if (event.Kind != TimerEvent || event.Source != TickTimerId)
        state.Tick.Wake();
    TimerTick(state, event);
    HandleDrop(state, event);
    switch (event.Kind) {
    case CloseWindowEvent:
        state.PlayerState = Quit;
        break;
    case MenuEvent:
        HandleMenuEvent(state, event);
        break;
    case GadgetEvent:
        HandleGadgetEvent(state, event);
        break;
    case PlayerCommandEventKind:
        RunPlayerCommand(state, static_cast<PlayerCommand>(event.Source),
                         SelectedPlaylistRow(state));
        break;
    default:
        break;
    }
}

void RunMainLoop(WindowState& state)
{
    for (;;) {
        if (state.Queue.TerminationRequested())
            state.PlayerState = Quit;
        if (state.PlayerState == Quit)
            break;
        if (state.Queue.Empty()) {
            // What the handlers committed goes into the database file itself
            // before the program idles (after an import, a like, a delete).
            CheckpointDatabase(state);
            // Calls that other threads queued for this one (a command from
            // the session bus, a termination signal) are handed out first:
            // Qt's own loop hands them out at the start of a wait and then
            // waits on, so an event they queue would wait for the next tick
            // or, while the tick rests, for good.
            QCoreApplication::sendPostedEvents();
            if (state.Queue.Empty() && !state.Queue.TerminationRequested())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Window traffic that raised no event of ours wakes the wait too and
        // does nothing here.
        if (auto event = state.Queue.Take())
            DispatchEvent(state, *event);
    }
}
