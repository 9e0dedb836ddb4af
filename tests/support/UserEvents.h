// The events a user's clicks, menu choices and drops post, and the timer's
// tick, for tests that drive the dispatcher as the window would.
#pragma once

#include <string>

#include "core/Event.h"
#include "core/GadgetNumbers.h"

inline Event GadgetEventOf(int number, int type = 0)
{
    Event event;
    event.Kind = GadgetEvent;
    event.Source = number;
    event.Type = type;
    return event;
}

inline Event MenuEventOf(int number)
{
    Event event;
    event.Kind = MenuEvent;
    event.Source = number;
    return event;
}

inline Event TickEvent()
{
    Event event;
    event.Kind = TimerEvent;
    event.Source = TickTimerId;
    return event;
}

// Files or a folder dropped on the library view.
inline Event FileDropEvent(const std::string& path)
{
    Event event;
    event.Kind = GadgetDropEvent;
    event.Source = LibraryViewId;
    event.DropIsFiles = true;
    event.DropText = path;
    return event;
}

// Library rows dragged onto the playlist: `rows` is the text the drag
// carried (their positions).
inline Event RowsDropEvent(const std::string& rows)
{
    Event event;
    event.Kind = GadgetDropEvent;
    event.Source = PlaylistViewId;
    event.DropText = rows;
    return event;
}
