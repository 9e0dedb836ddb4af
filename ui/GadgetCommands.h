// What the buttons, bars and list views of the main window do.
#pragma once

struct Event;
struct GlobalState;

void HandleGadgetEvent(GlobalState& state, const Event& event);
