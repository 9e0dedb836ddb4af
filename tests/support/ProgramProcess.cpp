/*
 * Starts the built program as a child process whose environment decides where it keeps its files
 * and how it shows itself. StartProgram builds on the other two functions and adds the window and
 * message box settings.
 */
#include "tests/support/ProgramProcess.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/TempFolder.h"

QProcessEnvironment PrivateProgramEnvironment(const TempFolder& runtime, const TempFolder& data,
                                              QProcessEnvironment base)
{
    base.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    base.insert("XDG_DATA_HOME", QString::fromStdString(data.Path()));
    // Path() ends in '/', so the cache lands inside the data folder.
    base.insert("XDG_CACHE_HOME", QString::fromStdString(data.Path() + "cache/"));
    base.insert("SDL_AUDIODRIVER", "dummy");
    return base;
}

void StartProgramIn(QProcess& process, const QProcessEnvironment& env, const QStringList& arguments)
{
    process.setProcessEnvironment(env);
    process.start(QString::fromLocal8Bit(qgetenv("TORNALUX_BINARY")), arguments);
}

bool StartProgram(QProcess& process, const TempFolder& runtime, const TempFolder& data, Boxes boxes)
{
    QProcessEnvironment env = PrivateProgramEnvironment(runtime, data);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The base is the test's own environment, which may already carry the variable, so Shown has
    // to remove it.
    if (boxes == Boxes::Printed)
        env.insert("TORNALUX_PRINT_DIALOGS", "1");
    else
        env.remove("TORNALUX_PRINT_DIALOGS");
    StartProgramIn(process, env);
    // Waits at most five seconds, for the process to start and not for its window.
    return process.waitForStarted(5000);
}
