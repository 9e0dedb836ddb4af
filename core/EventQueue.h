// The program's own event queue. Widget signals, the tick timer and the close
// request post here; only the main loop dispatches, so a handler is never
// re-entered, even while a modal box runs Qt's nested loop.
#pragma once

#include <deque>
#include <optional>

#include "core/Event.h"

class EventQueue {
public:
    // Queues `event` unless the last waiting event has the same kind, source,
    // window and type: timer events do not pile up while a handler runs. A
    // merged bar event keeps the newer BarValue.
    void Post(const Event& event);
    std::optional<Event> Take();
    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    void Clear() { events_.clear(); }

    // A termination signal (SIGTERM, SIGINT, SIGHUP) asks to close like the close
    // button, but is kept apart from the events: a long operation's polls
    // discard events, and a lost one left the program running for good.
    // The main loop ends once the running operation has returned.
    void RequestTermination() { terminationRequested_ = true; }
    bool TerminationRequested() const { return terminationRequested_; }

private:
    std::deque<Event> events_;
    bool terminationRequested_ = false;
};
