// The menu items and the keyboard shortcuts of the main window.
#pragma once

struct Event;
struct WindowState;

void HandleMenuEvent(WindowState& state, const Event& event);
