// The one dispatcher and the main loop.
#pragma once

struct Event;
struct WindowState;

// Every event goes to the timer tick, then to the drop handler, then by kind
// to the close handling, the menu commands, the gadget commands or the
// desktop's player commands.
void DispatchEvent(WindowState& state, const Event& event);

// Waits for events and dispatches them until PlayerState is 5 or a
// termination signal came. Before each wait it checkpoints the database, so
// that the file alone holds what the handlers committed while the program
// idles.
void RunMainLoop(WindowState& state);
