#include "core/Progress.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/GlobalState.h"

void PollOnce(GlobalState& state, const std::function<void()>& beforeServing)
{
    if (state.Queue.Take())
        return;
    // Window traffic is served 25 times a second at most: a long import
    // polls once per song, and each serving repaints what changed and
    // commits the import's songs first. At every screen frame (15 ms) that
    // was a quarter of an import's time, for progress texts that change
    // faster than anyone reads them; 40 ms still looks continuous.
    constexpr qint64 FrameMilliseconds = 40;
    QElapsedTimer& sinceLastServed = state.SinceWindowServed;
    if (sinceLastServed.isValid() && sinceLastServed.elapsed() < FrameMilliseconds)
        return;
    sinceLastServed.start();
    if (beforeServing)
        beforeServing();
    ShowPendingProgressText(state);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ShowProgress(GlobalState& state, const QString& text,
                  const std::function<void()>& beforeServing)
{
    if (state.ProgressTextDeferrals > 0) {
        state.PendingActivityText = text;
    } else if (state.Seams.ActivityText != nullptr) {
        state.Seams.ActivityText->SetText(text);
    }
    PollOnce(state, beforeServing);
}

void ShowPendingProgressText(GlobalState& state)
{
    if (!state.PendingActivityText)
        return;
    if (state.Seams.ActivityText != nullptr)
        state.Seams.ActivityText->SetText(*state.PendingActivityText);
    state.PendingActivityText.reset();
}

DeferredProgressText::DeferredProgressText(GlobalState& state) : state(state)
{
    ++state.ProgressTextDeferrals;
}

DeferredProgressText::~DeferredProgressText()
{
    --state.ProgressTextDeferrals;
    ShowPendingProgressText(state);
}
