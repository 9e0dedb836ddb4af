// The program's own event queue. Widget signals, the tick timer and the close
// request post here; only the main loop dispatches, so a handler is never
// re-entered, even while a modal box runs Qt's nested loop.
#pragma once

#include <deque>
#include <optional>

#include "app/Event.h"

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

private:
    std::deque<Event> events_;
};
