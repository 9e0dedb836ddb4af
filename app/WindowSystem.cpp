// Qt reports a platform that cannot start as a fatal message and aborts
// right after; a message handler of our own, installed only while the
// application starts, turns that into the program's own failure path.
#include "app/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QtGlobal>

#include "core/ProductNames.h"

namespace {

// While a song plays, the window wakes a hundred times a second and repaints
// the level meters a score of times a second. Two of Qt's X11 defaults cost
// more than they give for that: the GLib event loop adds its own bookkeeping
// to every wake-up, and shared-memory images make Qt wait for the X server
// before it paints over a region it has just shown. Qt's own loop and plain
// image uploads draw the same pixels for less. A user's own setting wins.
// Qt reads both while the application starts; they are taken back afterwards.
constexpr const char* LightSettings[] = {"QT_NO_GLIB", "QT_XCB_NO_MITSHM"};

std::vector<const char*> PreferLightEventLoop()
{
    std::vector<const char*> set;
    for (const char* name : LightSettings) {
        if (!qEnvironmentVariableIsSet(name)) {
            qputenv(name, "1");
            set.push_back(name);
        }
    }
    return set;
}

QtMessageHandler qtHandler = nullptr;

void HandleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);  // Qt's own words on what went wrong stay
        return;
    }
    // No box can be shown without windows: standard error says it instead.
    std::fprintf(stderr, "%s: Can't Open Window\n", ProductTitle);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

std::unique_ptr<QApplication> StartWindowSystem(int& argc, char** argv)
{
    const std::vector<const char*> lightSettings = PreferLightEventLoop();
    qtHandler = qInstallMessageHandler(HandleStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const char* name : lightSettings)
        qunsetenv(name);
    return application;
}
