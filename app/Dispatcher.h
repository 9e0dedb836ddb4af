// The one dispatcher and the main loop.
#pragma once

struct Event;
struct GlobalState;

// Every event goes to the timer tick, then to the drop handler, then by kind
// to the close handling, the menu commands or the gadget commands.
void DispatchEvent(GlobalState& state, const Event& event);

// Waits for events and dispatches them until PlayerState is 5 or a
// termination signal came, running the state's BeforePaint hook before every
// wait, every event and the return, and its BeforeIdle hook before a wait.
void RunMainLoop(GlobalState& state);
