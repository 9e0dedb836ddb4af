#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QSocketNotifier>

#include "core/EventQueue.h"

namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Self-pipe: the signal handler may only write a byte; Qt reads it.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Runs inside the nested loop of the box or drag itself: each returns to
// whoever opened it as if dismissed (an input box as cancelled).
void DismissOpenBoxes()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible())
            dialog->reject();
    QDrag::cancel();
}

}  // namespace

TerminationSignals::TerminationSignals(EventQueue& queue) : queue_(queue)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        Came();
        DismissOpenBoxes();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int caught : CaughtSignals)
        sigaction(caught, &action, nullptr);
}

bool TerminationSignals::Came()
{
    char buffer[16];
    bool read = false;
    while (signalPipe[0] >= 0 && ::read(signalPipe[0], buffer, sizeof buffer) > 0)
        read = true;
    if (read)
        queue_.RequestTermination();
    return queue_.TerminationRequested();
}

TerminationSignals::~TerminationSignals()
{
    for (const int caught : CaughtSignals)
        std::signal(caught, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
