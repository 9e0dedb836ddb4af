#include "tests/support/ProgramProcess.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/TempFolder.h"

bool StartProgram(QProcess& process, const TempFolder& runtime, const TempFolder& data, Boxes boxes)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.Path()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(data.Path() + "cache/"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    if (boxes == Boxes::Printed)
        env.insert("TORNALUX_PRINT_DIALOGS", "1");
    else
        env.remove("TORNALUX_PRINT_DIALOGS");
    process.setProcessEnvironment(env);
    process.start(QString::fromLocal8Bit(qgetenv("TORNALUX_BINARY")), {});
    return process.waitForStarted(5000);
}
