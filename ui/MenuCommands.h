// The menu items and the keyboard shortcuts of the main window.
#pragma once

struct Event;
struct GlobalState;

void HandleMenuEvent(GlobalState& state, const Event& event);
