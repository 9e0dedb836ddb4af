// Only one Tornalux runs at a time; the guard dies with its process.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <csignal>

#include "app/SingleInstance.h"
#include "core/ProductNames.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// Starts the program as separate processes that share one runtime folder and one data folder per
// test, and tells from outside whether one is up by trying the lock itself. The later tests take
// the guard or build the title within this process.
class TwoInstances : public ::testing::Test {
protected:
    TempFolder runtime_;
    TempFolder data_;

    // The destructor of QProcess kills a process still running, so a failed assertion leaves no
    // instance behind.
    std::unique_ptr<QProcess> Start()
    {
        auto process = std::make_unique<QProcess>();
        EXPECT_TRUE(StartProgram(*process, runtime_, data_));
        return process;
    }

    // True once some process holds the lock file's lock.
    bool LockHeld()
    {
        const std::string path = runtime_.Path() + ProductTitle + ".lock";
        // Without O_CREAT the check never makes the file itself; a missing file counts as not
        // held.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        // LOCK_NB makes a taken lock fail at once instead of waiting for its holder to end.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);  // drops the lock again if we took it
        return held;
    }

    bool WaitUntilRunning()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (LockHeld())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static int Finish(QProcess& process, QByteArray* output = nullptr)
    {
        EXPECT_TRUE(process.waitForFinished(15000));
        if (output != nullptr)
            *output = process.readAllStandardOutput();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
};

}  // namespace

TEST_F(TwoInstances, SecondStartIsRefusedAndTheFirstGoesOn)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    auto first = Start();
    // Until the first holds the lock, the second could win it and the roles would be swapped.
    ASSERT_TRUE(WaitUntilRunning());

    auto second = Start();
    QByteArray output;
    EXPECT_EQ(Finish(*second, &output), 0);
    EXPECT_EQ(output, "|Tornalux  - 1.0 Already started\n");  // empty title
    EXPECT_EQ(first->state(), QProcess::Running);

    // A polite kill closes the first like its close button: exit code 0.
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    EXPECT_EQ(Finish(*first), 0);

    // After it ended, and even after a crash, the next start runs normally.
    auto third = Start();
    ASSERT_TRUE(WaitUntilRunning());
    ::kill(static_cast<pid_t>(third->processId()), SIGKILL);
    // The kernel drops the lock when the killed process ends. Without this wait the fourth could
    // be refused, and LockHeld could still see the third's lock.
    third->waitForFinished(15000);
    auto fourth = Start();
    ASSERT_TRUE(WaitUntilRunning());
    ::kill(static_cast<pid_t>(fourth->processId()), SIGTERM);
    EXPECT_EQ(Finish(*fourth, &output), 0);
    EXPECT_FALSE(output.contains("Already started"));
}

TEST(SingleInstance, UnwritableRuntimeFolderFallsBackToAPrivateTempFolder)
{
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/runtime", 1);
    {
        SingleInstance guard;
        EXPECT_TRUE(guard.Acquired());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the path open.
        EXPECT_EQ(guard.LockPath().rfind("/tmp/tornalux-", 0), 0u) << guard.LockPath();
        SingleInstance second;  // another open file description: refused
        EXPECT_FALSE(second.Acquired());
    }
    // The variable still names the missing folder, so this guard falls back too, and gets the lock
    // only if the one destroyed above let go of it.
    SingleInstance afterwards;
    EXPECT_TRUE(afterwards.Acquired());
    // An unset variable was read as null, not merely empty, so it is unset again rather than set
    // to nothing.
    if (previous.isNull())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", previous.constData(), 1);
}

TEST(WindowTitle, EndsInTheProcessorTag)
{
    EXPECT_EQ(WindowTitle(), "Tornalux  - 1.0 X86");
    EXPECT_EQ(ProcessorTag(4), "X64");
    EXPECT_EQ(ProcessorTag(3), "");
}
