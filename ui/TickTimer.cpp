#include "ui/TickTimer.h"

#include <QSocketNotifier>
#include <QTimerEvent>

#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/GadgetNumbers.h"
#include "engine/Engine.h"

namespace {
constexpr int TickMilliseconds = 10;
}  // namespace

TickTimer::TickTimer(EventQueue& queue, QObject* parent) : QObject(parent), queue_(queue)
{
}

void TickTimer::ListenToSound()
{
    // The output thread never reaches this object: it only makes the
    // descriptor readable, and this thread's own event loop sees it.
    if (sounds_ != nullptr || EngineSoundDescriptor() < 0)
        return;
    sounds_ = new QSocketNotifier(EngineSoundDescriptor(), QSocketNotifier::Read, this);
    connect(sounds_, &QSocketNotifier::activated, this, [this] { SoundSent(); });
}

void TickTimer::Use(TickSource source)
{
    const bool run = source == TickSource::Timer;
    // Asking for Timer again leaves the running timer alone, so its beat is not restarted.
    if (run && timer_ == 0) {
        timer_ = startTimer(TickMilliseconds, Qt::PreciseTimer);
    } else if (!run && timer_ != 0) {
        killTimer(timer_);
        timer_ = 0;
    }
    tickOnSound_ = source == TickSource::Sound;
}

void TickTimer::SoundSent()
{
    // Taken before the tick reads the engine: a send after this point
    // wakes this thread again.
    if (EngineTakeSound() && tickOnSound_)
        PostTick();
}

void TickTimer::timerEvent(QTimerEvent* event)
{
    if (timer_ == 0 || event->timerId() != timer_) {
        QObject::timerEvent(event);
        return;
    }
    PostTick();
}

void TickTimer::PostTick()
{
    Event tick;
    tick.Kind = TimerEvent;
    tick.Source = TickTimerId;
    queue_.Post(tick);
}
