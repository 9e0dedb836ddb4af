#include "app/Dispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>

#include "app/GlobalState.h"
#include "playback/TimerTick.h"
#include "songs/HandleDrop.h"
#include "store/InsertBatch.h"
#include "ui/GadgetCommands.h"
#include "ui/MenuCommands.h"

void DispatchEvent(GlobalState& state, const Event& event)
{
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
    default:
        break;
    }
}

void PollOnce(GlobalState& state)
{
    if (state.Queue.Take())
        return;
    // Window traffic is served once per frame at most: a long import polls
    // once per song, and repainting for every song would cost more than the
    // import itself while nobody can see more than a frame's worth anyway.
    constexpr qint64 FrameMilliseconds = 15;
    static QElapsedTimer sinceLastServed;
    if (sinceLastServed.isValid() && sinceLastServed.elapsed() < FrameMilliseconds)
        return;
    sinceLastServed.start();
    // Rows about to be painted must be stored for good first.
    CommitPendingInserts(state);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ShowProgress(GlobalState& state, const QString& text)
{
    if (state.Gadgets.ActivityText != nullptr)
        state.Gadgets.ActivityText->setText(text);
    PollOnce(state);
}

void RunMainLoop(GlobalState& state)
{
    for (;;) {
        // Whatever the last event inserted is committed before the window
        // paints it, before the next handler runs and before the program ends.
        CommitPendingInserts(state);
        if (state.Queue.TerminationRequested())
            state.PlayerState = Quit;
        if (state.PlayerState == Quit)
            break;
        if (state.Queue.Empty()) {
            // Whatever the handlers committed goes into the database file
            // before the program idles (after an import, a like, a delete).
            StoreInTheFile(state);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Window traffic that raised no event of ours wakes the wait too and
        // does nothing here.
        if (auto event = state.Queue.Take())
            DispatchEvent(state, *event);
    }
}
