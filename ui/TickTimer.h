// What brings the tick: TimerEvent 123 goes into the program's queue on each
// beat of the 10 ms timer while it runs, or, while a song sounds, each time
// the engine has sent frames of it. A plain object rather than the window
// receives the beats, so the timer events do not pass through the window's
// own event handling and the menu bar's filter on it.
#pragma once

#include <QObject>

#include <atomic>

#include "core/TickSwitch.h"

class EventQueue;

class TickTimer : public QObject {
public:
    TickTimer(EventQueue& queue, QObject* parent);
    ~TickTimer() override;
    void Use(TickSource source);
    bool Running() const { return timer_ != 0; }
    // From now on the engine's sends reach this object (and, while the
    // source is Sound, the queue as ticks).
    void ListenToSound();

protected:
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void PostTick();
    // The engine's output thread: wakes this thread, once for as many sends
    // as come before it has looked.
    void SoundSent();

    EventQueue& queue_;
    int timer_ = 0;
    bool tickOnSound_ = false;
    bool listening_ = false;
    std::atomic<bool> soundPending_{false};
};
