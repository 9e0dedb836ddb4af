// Started where no window can be opened, the program says so on standard
// error and ends with exit code 0, as every way out of it does.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/ProgramProcess.h"
#include "tests/support/TempFolder.h"

TEST(StartWithoutWindows, SaysItCannotOpenAWindowAndEndsWithZero)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    // No display to connect to, and a window system Qt does not know.
    for (const char* platform : {"xcb", "no-such-window-system"}) {
        SCOPED_TRACE(platform);
        TempFolder runtime, data;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", platform);
        QProcess process;
        StartProgramIn(process, PrivateProgramEnvironment(runtime, data, env));
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray said = process.readAllStandardError();
        EXPECT_TRUE(said.contains("Tornalux  - 1.0: Can't Open Window\n")) << said.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}
