// A termination signal with a message box open: the box is dismissed, no
// other box shows, and the program ends with exit code 0 within a second.
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <fstream>

#include "app/DialogsUntilTermination.h"
#include "app/Dispatcher.h"
#include "app/TerminationSignals.h"
#include "core/EventQueue.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "store/DatabaseSlot.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAlbum.h"
#include "tests/support/UserEvents.h"
#include "ui/QtDialogs.h"
#include "ui/WindowState.h"

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr qint64 WithinMilliseconds = 1000;

// Closes every open box should a test's own signal be lost, so that the
// test fails instead of waiting for good.
class SafetyNet {
public:
    SafetyNet()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            Lost = true;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                    dialog->reject();
        });
        timer_.start(10000);
    }
    bool Lost = false;

private:
    QTimer timer_;
};

// Notes, `after` milliseconds on, whether a modal box is open then.
class BoxWatch {
public:
    explicit BoxWatch(int after)
    {
        QTimer::singleShot(after, &context_,
                           [this] { Open = QApplication::activeModalWidget() != nullptr; });
    }
    bool Open = false;

private:
    QObject context_;
};

}  // namespace

TEST(TerminationSignals, DismissTheOpenBoxAndEveryLaterOne)
{
    for (const int signal : Signals) {
        SCOPED_TRACE(signal);
        EventQueue queue;
        TerminationSignals termination(queue);
        QtDialogs real;
        DialogsUntilTermination dialogs(real, queue);
        SafetyNet net;
        BoxWatch box(100);
        std::thread killer([signal] {
            QThread::msleep(200);
            ::kill(::getpid(), signal);
        });
        QElapsedTimer open;
        open.start();
        dialogs.ShowMessage(QStringLiteral("Error"), QStringLiteral("A box nobody answers"));
        const qint64 shownFor = open.elapsed();
        killer.join();
        EXPECT_TRUE(box.Open);
        EXPECT_FALSE(net.Lost);
        EXPECT_LT(shownFor, 200 + WithinMilliseconds);
        EXPECT_TRUE(queue.TerminationRequested());

        // What the operation that opened the box goes on to show returns at
        // once: an input box as cancelled.
        dialogs.ShowMessage(QStringLiteral("Error"), QStringLiteral("The next box"));
        EXPECT_EQ(dialogs.AskText(QStringLiteral("Search"), QStringLiteral("Text:")), QString());
        EXPECT_FALSE(net.Lost);
    }
}

// A song dropped, then a drop whose box nobody answers: the signal ends the
// main loop within a second, and the song is in the library of the next run.
TEST(TerminationSignals, EndTheMainLoopWithABoxOpenAndTheDroppedSongStays)
{
    ScopedDataHome home;
    TempFolder music;
    WriteTestAlbum(music.Path(), {.WithUntaggedSong = false});
    const std::string notASong = music / "notes.txt";
    std::ofstream(notASong) << "not a song";
    ASSERT_TRUE(EngineInitManual(44100));
    {
        WindowState state;
        QtDialogs real;
        DialogsUntilTermination dialogs(real, state.Queue);
        state.Dialogs = &dialogs;
        state.SetStartValues();
        const auto window = OpenRealWindow(state);
        TerminationSignals termination(state.Queue);
        DispatchEvent(state, FileDropEvent(music / "Album/01 track.wav"));
        state.Queue.Post(FileDropEvent(notASong));  // "Wrong File Extension"
        SafetyNet net;
        BoxWatch box(400);
        QElapsedTimer sinceKill;
        std::thread killer([&sinceKill] {
            QThread::msleep(500);
            sinceKill.start();
            ::kill(::getpid(), SIGHUP);
        });
        RunMainLoop(state);
        const qint64 took = sinceKill.elapsed();
        killer.join();
        EXPECT_TRUE(box.Open);
        EXPECT_FALSE(net.Lost);
        EXPECT_LT(took, WithinMilliseconds);
        EXPECT_EQ(state.PlayerState, Quit);
        CloseDatabase(state);  // as the shutdown does
    }
    WindowState next;
    QtDialogs real;
    next.Dialogs = &real;
    next.SetStartValues();
    const auto window = OpenRealWindow(next);
    ASSERT_EQ(next.LibraryList.Size(), 1);
    EXPECT_EQ(next.LibraryList.At(0)->FileName, "01 track.wav");
    CloseDatabase(next);
    BASS_Free();
}

// The real program: the second start's "Already started" box, shown for real
// and answered by nobody, then the first instance's main loop.
TEST(TerminationSignals, EndTheProgramWithABoxOpenWithExitCodeZero)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    TempFolder runtime, data;
    QProcess first;
    ASSERT_TRUE(StartProgram(first, runtime, data));
    QThread::msleep(1500);  // past the lock and the splash
    ASSERT_EQ(first.state(), QProcess::Running);

    const auto endsWithZeroWithin = [](QProcess& process, int signal) {
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_LT(clock.elapsed(), WithinMilliseconds);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    };
    for (const int signal : Signals) {
        SCOPED_TRACE(signal);
        QProcess second;
        ASSERT_TRUE(StartProgram(second, runtime, data, Boxes::Shown));
        // Refused, it would end at once but for the box it waits on.
        QThread::msleep(1500);
        ASSERT_EQ(second.state(), QProcess::Running);
        endsWithZeroWithin(second, signal);
    }
    endsWithZeroWithin(first, SIGHUP);
}
