// The command line: --help and --version answer and end the process before
// anything else happens; every other argument is ignored.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

#include "core/ProductNames.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempFolder.h"

namespace {

bool IsEmpty(const TempFolder& folder)
{
    return QDir(QString::fromStdString(folder.Path())).isEmpty();
}

}  // namespace

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutTouchingAnything)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    // No display at all: had the program gone on to open its window it would
    // say "Can't Open Window" on standard error, after taking its guard.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);

    const struct {
        QStringList Arguments;
        bool Help;  // else the version
    } cases[] = {
        {{"--help"}, true},
        {{"--version"}, false},
        // The first of the two counts; the others around it are ignored.
        {{"song.mp3", "--version", "--help"}, false},
        {{"-x", "--help", "--version"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        TempFolder runtime, data;
        QProcess process;
        StartProgramIn(process, PrivateProgramEnvironment(runtime, data, env), c.Arguments);
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray said = process.readAllStandardOutput();
        if (c.Help) {
            EXPECT_TRUE(said.startsWith("Usage: tornalux [--help | --version]\n"))
                << said.toStdString();
            EXPECT_TRUE(said.contains("\n  --help ") && said.contains("\n  --version "))
                << said.toStdString();
        } else {
            EXPECT_EQ(said, "tornalux 1.0\n");
        }
        EXPECT_TRUE(process.readAllStandardError().isEmpty());
        EXPECT_TRUE(IsEmpty(runtime)) << "the single-instance guard was taken";
        EXPECT_TRUE(IsEmpty(data)) << "the library or the cache was touched";
    }
}

TEST(CommandLine, AnyOtherArgumentIsIgnoredAndTheProgramStarts)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TORNALUX_PRINT_DIALOGS", "1");
    TempFolder runtime, data;
    QProcess process;
    // Near misses of the two options, Qt's own options and a file name.
    StartProgramIn(process, PrivateProgramEnvironment(runtime, data, env),
                   {"-h", "-V", "--help=1", "--Version", "-platform", "xcb", "/no/such/song.mp3"});
    ASSERT_TRUE(process.waitForStarted(5000));

    // The database is made late in the start-up, after the guard and the window.
    const QString database = QString::fromStdString(data.Path()) + MakerName + "/" +
                             ProductTitle + "/" + DatabaseFileName;
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(database) && clock.elapsed() < 15000 &&
           process.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(database));
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());  // no usage, no box
}
