// The step long operations (loading, importing, deleting) take once per song:
// show what they are at and let the window breathe, without running handlers.
#pragma once

#include <functional>

class QString;
struct GlobalState;

// Discards one waiting event of the program's queue or, when none waits,
// lets Qt process pending window traffic once (painting, input), which may
// queue new events. Never dispatches, so no handler is re-entered.
// `beforeServing`, when given, runs right before Qt does: what the operation
// must do before the window may paint (an import commits the rows it shows).
void PollOnce(GlobalState& state, const std::function<void()>& beforeServing = {});

// The long operations' step for each song: `text` (the song's name after
// "Add Song: " and the like) into ActivityText, then PollOnce. While a
// DeferredProgressText lives, the text is only kept until the window can
// show it.
void ShowProgress(GlobalState& state, const QString& text,
                  const std::function<void()>& beforeServing = {});

// Hands the progress text kept last, if any, to ActivityText. Runs before
// PollOnce lets Qt serve the window, before a message box and at the end of
// the operation.
void ShowPendingProgressText(GlobalState& state);

// For the length of a long operation over many songs: a label's text set
// once per song was a noticeable part of an import's time, for texts
// replaced before any paint. What shows at a paint, in a box and at the end
// stays the text of the song handled last.
class DeferredProgressText {
public:
    explicit DeferredProgressText(GlobalState& state);
    ~DeferredProgressText();
    DeferredProgressText(const DeferredProgressText&) = delete;
    DeferredProgressText& operator=(const DeferredProgressText&) = delete;

private:
    GlobalState& state;
};
