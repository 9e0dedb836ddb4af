// The step long operations (loading, importing, deleting) take once per song:
// show what they are at and let the window breathe, without running handlers.
#pragma once

class QString;
struct GlobalState;

// Discards one waiting event of the program's queue or, when none waits,
// lets Qt process pending window traffic once (painting, input), which may
// queue new events. Never dispatches, so no handler is re-entered. The
// state's BeforePaint hook runs before Qt does.
void PollOnce(GlobalState& state);

// The long operations' step for each song: `text` (the song's name after
// "Add Song: " and the like) into ActivityText, then PollOnce.
void ShowProgress(GlobalState& state, const QString& text);
