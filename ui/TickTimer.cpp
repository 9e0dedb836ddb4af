#include "ui/TickTimer.h"

#include <QTimerEvent>

#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/Gadgets.h"

namespace {
constexpr int TickMilliseconds = 10;
}  // namespace

TickTimer::TickTimer(EventQueue& queue, QObject* parent) : QObject(parent), queue_(queue)
{
}

void TickTimer::Run(bool run)
{
    if (run && timer_ == 0) {
        timer_ = startTimer(TickMilliseconds, Qt::PreciseTimer);
    } else if (!run && timer_ != 0) {
        killTimer(timer_);
        timer_ = 0;
    }
}

void TickTimer::timerEvent(QTimerEvent* event)
{
    if (timer_ == 0 || event->timerId() != timer_) {
        QObject::timerEvent(event);
        return;
    }
    Event tick;
    tick.Kind = TimerEvent;
    tick.Source = TickTimerId;
    queue_.Post(tick);
}
