// An event as the program sees it: kind, source number, window, type and,
// for drops, the dropped files or text.
#pragma once

#include <optional>
#include <string>

enum EventKind : int {
    GadgetEvent = 13100,
    MenuEvent = 13101,
    GadgetDropEvent = 13106,
    TimerEvent = 13110,
    CloseWindowEvent = 13116,
};

// Gadget event types the program tests.
enum GadgetEventType : int {
    LeftDoubleClick = 2,
    DragStart = 14002,
};

struct Event {
    int Kind = 0;
    int Source = 0;  // gadget, menu item, shortcut or timer number
    int Window = 0;  // always 0: one window at a time
    int Type = 0;    // what happened at the gadget
    // Drops: either files (full paths joined by '\n') or a plain text.
    bool DropIsFiles = false;
    std::string DropText;  // UTF-8
    // A bar's new value when the event does not come from the bar itself
    // (the desktop's volume or seek): the bar takes it just before its
    // handler reads it, so a tick in between cannot undo it.
    std::optional<int> BarValue;
};
