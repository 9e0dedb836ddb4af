// The queue's merge rule, PollOnce never dispatching and what runs before it
// lets Qt run, the close request and the termination signal.
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include "app/Dispatcher.h"
#include "app/TerminationSignals.h"
#include "core/EventQueue.h"
#include "core/Progress.h"
#include "tests/support/RecordingDialogs.h"
#include "ui/LabelLine.h"
#include "ui/WindowState.h"

namespace {

Event MakeEvent(int kind, int source, int type = 0)
{
    Event event;
    event.Kind = kind;
    event.Source = source;
    event.Type = type;
    return event;
}

}  // namespace

TEST(EventQueue, MergesAnEventEqualToTheLastWaitingOne)
{
    EventQueue queue;
    queue.Post(MakeEvent(TimerEvent, 123));
    queue.Post(MakeEvent(TimerEvent, 123));  // merged
    queue.Post(MakeEvent(GadgetEvent, 8));
    queue.Post(MakeEvent(TimerEvent, 123));  // not equal to the last one: queued
    queue.Post(MakeEvent(GadgetEvent, 25, LeftDoubleClick));
    queue.Post(MakeEvent(GadgetEvent, 25, DragStart));  // other type: queued
    ASSERT_EQ(queue.Size(), 5u);

    const int expected[][3] = {{TimerEvent, 123, 0},
                               {GadgetEvent, 8, 0},
                               {TimerEvent, 123, 0},
                               {GadgetEvent, 25, LeftDoubleClick},
                               {GadgetEvent, 25, DragStart}};
    for (const auto& e : expected) {
        auto event = queue.Take();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->Kind, e[0]);
        EXPECT_EQ(event->Source, e[1]);
        EXPECT_EQ(event->Type, e[2]);
    }
    EXPECT_FALSE(queue.Take());
    // Once taken, an equal event is queued again.
    queue.Post(MakeEvent(TimerEvent, 123));
    EXPECT_EQ(queue.Size(), 1u);
}

TEST(PollOnce, DiscardsOneWaitingEventAndDispatchesNothing)
{
    WindowState state;
    state.SetStartValues();
    state.Queue.Post(MakeEvent(CloseWindowEvent, 0));
    state.Queue.Post(MakeEvent(MenuEvent, 8));
    PollOnce(state);
    EXPECT_EQ(state.Queue.Size(), 1u);
    EXPECT_EQ(state.PlayerState, NoSongLoaded);  // the close request was not acted upon
    EXPECT_EQ(state.Queue.Take()->Kind, MenuEvent);
    PollOnce(state);  // an empty queue: only Qt's own traffic
    EXPECT_TRUE(state.Queue.Empty());
}

// What an operation must do before the window may paint (an import commits
// its rows) runs each time PollOnce lets Qt run, right before, and only then.
TEST(PollOnce, RunsWhatMustComeFirstRightBeforeQtRuns)
{
    WindowState state;
    state.SetStartValues();
    bool qtRan = false;
    std::vector<bool> qtHadRun;  // at each run of the step
    const auto step = [&] { qtHadRun.push_back(qtRan); };
    QTimer::singleShot(0, [&] { qtRan = true; });
    state.Queue.Post(MakeEvent(MenuEvent, 8));
    PollOnce(state, step);  // discards the event: Qt does not run
    EXPECT_TRUE(qtHadRun.empty());
    PollOnce(state, step);
    EXPECT_EQ(qtHadRun, std::vector<bool>{false});
    EXPECT_TRUE(qtRan);
    PollOnce(state, step);  // within the same frame: Qt does not run
    EXPECT_EQ(qtHadRun.size(), 1u);
    state.SinceWindowServed.invalidate();  // a frame has passed
    PollOnce(state, step);
    EXPECT_EQ(qtHadRun.size(), 2u);
}

// During a long operation the activity text is set only when it can be
// seen: before the window is served, before a box, at the operation's end,
// and each time to the text of the song handled last.
TEST(ShowProgress, ADeferredTextShowsAtEachPaintBoxAndEnd)
{
    WindowState state;
    state.SetStartValues();
    QLabel activity;
    RecordingDialogs dialogs;
    dialogs.ActivityText = &activity;
    state.Seams.ActivityText = new LabelLine(&activity);
    state.Dialogs = &dialogs;
    ShowProgress(state, QStringLiteral("Add Song: before.mp3"));
    EXPECT_EQ(activity.text(), "Add Song: before.mp3");  // no operation defers: at once
    {
        const DeferredProgressText deferred(state);
        state.SinceWindowServed.start();  // the window was just served
        ShowProgress(state, QStringLiteral("Add Song: a.mp3"));
        ShowProgress(state, QStringLiteral("Add Song: b.mp3"));
        EXPECT_EQ(activity.text(), "Add Song: before.mp3");
        state.SinceWindowServed.invalidate();  // a frame has passed
        PollOnce(state);
        EXPECT_EQ(activity.text(), "Add Song: b.mp3");
        ShowProgress(state, QStringLiteral("Skip Song: c.mp3"));
        ShowMessage(state, QStringLiteral("box"));
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].ActivityText, "Skip Song: c.mp3");
        activity.setText(QStringLiteral("Song: Stop"));
        state.SinceWindowServed.invalidate();
        PollOnce(state);  // a text is handed over once only
        EXPECT_EQ(activity.text(), "Song: Stop");
        ShowProgress(state, QStringLiteral("Add Song: e.mp3"));
    }
    EXPECT_EQ(activity.text(), "Add Song: e.mp3");
}

TEST(DispatchEvent, CloseRequestEndsTheLoopAndOtherKindsDoNot)
{
    WindowState state;
    state.SetStartValues();
    DispatchEvent(state, MakeEvent(13105, 0));  // a kind the program does not act on
    EXPECT_EQ(state.PlayerState, NoSongLoaded);
    DispatchEvent(state, MakeEvent(CloseWindowEvent, 0));
    EXPECT_EQ(state.PlayerState, Quit);
}

TEST(MainLoop, EndsAfterTheEventThatSetsQuit)
{
    WindowState state;
    state.SetStartValues();
    state.Queue.Post(MakeEvent(CloseWindowEvent, 0));
    state.Queue.Post(MakeEvent(TimerEvent, 7));
    RunMainLoop(state);
    EXPECT_EQ(state.PlayerState, Quit);
    EXPECT_EQ(state.Queue.Size(), 1u);  // the loop stopped right after the close
}

TEST(MainLoop, TerminationSignalOutlivesALongOperationsPollsAndEndsTheLoop)
{
    WindowState state;
    state.SetStartValues();
    TerminationSignals termination(state.Queue);
    ::raise(SIGTERM);
    // An import polls once per song and discards the events it takes; the
    // signal reaches Qt during one of these polls, and the next would take
    // a close request.
    QElapsedTimer importing;
    importing.start();
    while (importing.elapsed() < 100) {
        PollOnce(state);
        QThread::msleep(2);
    }
    EXPECT_EQ(state.PlayerState, NoSongLoaded);  // the import itself runs on

    // Only a safety net should the request be lost: the loop would wait for
    // good. A close request of its own would end it, so tell them apart.
    bool lost = false;
    QTimer::singleShot(10000, [&] {
        lost = true;
        state.Queue.Post(MakeEvent(CloseWindowEvent, 0));
    });
    RunMainLoop(state);
    EXPECT_FALSE(lost);
    EXPECT_EQ(state.PlayerState, Quit);
}

TEST(MainLoop, TerminationSignalWhileTheLoopWaitsIdleEndsItAtOnce)
{
    WindowState state;
    state.SetStartValues();
    TerminationSignals termination(state.Queue);
    // Nothing else wakes the wait: no tick, no window, a signal from
    // another thread once the loop waits.
    std::thread killer([] {
        QThread::msleep(100);
        ::kill(::getpid(), SIGTERM);
    });
    bool lost = false;
    QTimer safetyNet;  // ends with the test, never fires into a later one
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [&] {
        lost = true;
        state.Queue.Post(MakeEvent(CloseWindowEvent, 0));
    });
    safetyNet.start(10000);
    RunMainLoop(state);
    killer.join();
    EXPECT_FALSE(lost);
    EXPECT_EQ(state.PlayerState, Quit);
}

TEST(TerminationSignals, TellsWhetherASignalCameBeforeAnyEventLoopRan)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        WindowState state;
        TerminationSignals termination(state.Queue);
        EXPECT_FALSE(termination.Came());
        ::raise(signal);  // caught: this test program goes on
        EXPECT_TRUE(termination.Came());
        EXPECT_TRUE(state.Queue.TerminationRequested());
    }
}
