/*
 * A first-in, first-out queue that folds an event into the newest waiting one when the two match.
 */
#include "core/EventQueue.h"

void EventQueue::Post(const Event& event)
{
    if (!events_.empty()) {
        // Only the newest is compared: timer, click, timer stays three entries, which keeps their
        // order.
        Event& last = events_.back();
        if (last.Kind == event.Kind && last.Source == event.Source && last.Window == event.Window &&
            last.Type == event.Type) {
            // Merged; a bar goes where it was sent last.
            if (event.BarValue)
                last.BarValue = event.BarValue;
            return;
        }
    }
    events_.push_back(event);
}

std::optional<Event> EventQueue::Take()
{
    if (events_.empty())
        return std::nullopt;
    Event event = std::move(events_.front());
    events_.pop_front();
    return event;
}
