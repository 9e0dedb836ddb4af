// The one dispatcher, the main loop and the poll of long operations.
#pragma once

struct Event;
struct GlobalState;

// Every event goes to the timer tick, then to the drop handler, then by kind
// to the close handling, the menu commands or the gadget commands.
void DispatchEvent(GlobalState& state, const Event& event);

// Called by long operations once per song: discards one waiting event of the
// program's queue or, when none waits, lets Qt process pending window
// traffic once (painting, input), which may queue new events. Never
// dispatches, so no handler is re-entered.
void PollOnce(GlobalState& state);

// Waits for events and dispatches them until PlayerState is 5.
void RunMainLoop(GlobalState& state);
