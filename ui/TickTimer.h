// The 10 ms tick timer: while it runs, each beat posts TimerEvent 123 into
// the program's queue. A plain object rather than the window receives the
// beats, so the hundred timer events a second do not pass through the
// window's own event handling and the menu bar's filter on it.
#pragma once

#include <QObject>

class EventQueue;

class TickTimer : public QObject {
public:
    TickTimer(EventQueue& queue, QObject* parent);
    void Run(bool run);
    bool Running() const { return timer_ != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    EventQueue& queue_;
    int timer_ = 0;
};
