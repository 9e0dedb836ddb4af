// What brings the tick: TimerEvent 123 goes into the program's queue on each
// beat of the 10 ms timer while it runs, or, while a song sounds, each time
// the engine has sent frames of it. A plain object rather than the window
// receives the beats, so the timer events do not pass through the window's
// own event handling and the menu bar's filter on it.
#pragma once

#include <QObject>

#include "core/TickSwitch.h"

class EventQueue;
class QSocketNotifier;

class TickTimer : public QObject {
public:
    TickTimer(EventQueue& queue, QObject* parent);
    void Use(TickSource source);
    bool Running() const { return timer_ != 0; }
    // From now on the engine's sends reach this object (and, while the
    // source is Sound, the queue as ticks).
    void ListenToSound();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void PostTick();
    // The engine's sound descriptor became readable: one or more sends
    // came since this thread last looked.
    void SoundSent();

    EventQueue& queue_;
    int timer_ = 0;
    bool tickOnSound_ = false;
    QSocketNotifier* sounds_ = nullptr;  // a child of this object
};
