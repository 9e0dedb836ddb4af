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

#include "app/DialogsUntilTermination.h"
#include "app/TerminationSignals.h"
#include "core/EventQueue.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempFolder.h"
#include "ui/QtDialogs.h"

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
        std::thread killer([signal] {
            QThread::msleep(200);
            ::kill(::getpid(), signal);
        });
        QElapsedTimer open;
        open.start();
        dialogs.ShowMessage(QStringLiteral("Error"), QStringLiteral("A box nobody answers"));
        const qint64 shownFor = open.elapsed();
        killer.join();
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
