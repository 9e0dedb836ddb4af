/*
 * A signal reaches the queue in two steps: the handler writes to a pipe, then a notifier in Qt's
 * event loop drains it and makes the request. Both pipe ends are shared by the whole file, so one
 * object at a time can use them.
 */
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <QSocketNotifier>

#include "core/EventQueue.h"

namespace {

// Self-pipe: the signal handler may only write a byte; Qt reads it.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(EventQueue& queue) : queue_(queue)
{
    // Non-blocking ends keep the handler from stalling on a full pipe and let the drain loop stop
    // once it is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        queue_.RequestTermination();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationSignals::Release()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    char byte = 0;
    // A byte still in the pipe is a signal the notifier has not handed on yet.
    return queue_.TerminationRequested() ||
           (signalPipe[0] >= 0 && ::read(signalPipe[0], &byte, 1) == 1);
}

TerminationSignals::~TerminationSignals()
{
    Release();
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
