// The one dispatcher, the main loop and the poll of long operations.
#pragma once

class QString;
struct Event;
struct GlobalState;

// Every event goes to the timer tick, then to the drop handler, then by kind
// to the close handling, the menu commands or the gadget commands.
void DispatchEvent(GlobalState& state, const Event& event);

// Called by long operations once per song: discards one waiting event of the
// program's queue or, when none waits, lets Qt process pending window
// traffic once (painting, input), which may queue new events. Never
// dispatches, so no handler is re-entered. Pending inserts are committed
// before Qt runs, as the rows it paints must be stored for good.
void PollOnce(GlobalState& state);

// The long operations' step for each song: `text` (the song's name after
// "Add Song: " and the like) into ActivityText, then PollOnce.
void ShowProgress(GlobalState& state, const QString& text);

// Waits for events and dispatches them until PlayerState is 5 or a
// termination signal came, committing pending inserts before every wait,
// every event and the return.
void RunMainLoop(GlobalState& state);
