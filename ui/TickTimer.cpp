/*
 * Turns either a Qt timer beat or a notice from the engine's output thread into the same queued
 * tick. Use picks the source; notices cross threads through an atomic flag and a posted Qt event,
 * so PostTick runs in this object's own thread.
 */
#include "ui/TickTimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/Gadgets.h"
#include "engine/Engine.h"

namespace {
constexpr int TickMilliseconds = 10;
const QEvent::Type SoundSentEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

TickTimer::TickTimer(EventQueue& queue, QObject* parent) : QObject(parent), queue_(queue)
{
}

TickTimer::~TickTimer()
{
    // Once this returns the output thread no longer reaches this object.
    if (listening_)
        EngineSetSoundNotice(nullptr);
}

void TickTimer::ListenToSound()
{
    listening_ = true;
    EngineSetSoundNotice([this] { SoundSent(); });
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
    // Three sends before customEvent runs post one event: the first exchange returns false, the
    // other two true.
    if (!soundPending_.exchange(true, std::memory_order_acq_rel))
        QCoreApplication::postEvent(this, new QEvent(SoundSentEvent));
}

void TickTimer::customEvent(QEvent* event)
{
    if (event->type() != SoundSentEvent) {
        QObject::customEvent(event);
        return;
    }
    // Cleared before the tick reads the engine: a send after this point
    // wakes this thread again.
    soundPending_.exchange(false, std::memory_order_acq_rel);
    // A notice posted before Use left Sound can still arrive; it is dropped here.
    if (tickOnSound_)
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
