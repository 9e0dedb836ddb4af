// Qt reports a platform that cannot start as a fatal message and aborts
// right after; a message handler of our own, installed only while the
// application starts, turns that into the program's own failure path.
#include "app/WindowSystem.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "core/ProductNames.h"

namespace {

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
    qtHandler = qInstallMessageHandler(HandleStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
    return application;
}
