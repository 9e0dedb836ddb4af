// What the buttons, bars and list views of the main window do.
#pragma once

struct Event;
struct WindowState;

void HandleGadgetEvent(WindowState& state, const Event& event);
