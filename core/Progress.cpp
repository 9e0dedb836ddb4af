#include "core/Progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>

#include "core/GlobalState.h"

void PollOnce(GlobalState& state)
{
    if (state.Queue.Take())
        return;
    // Window traffic is served once per frame at most: a long import polls
    // once per song, and repainting for every song would cost more than the
    // import itself while nobody can see more than a frame's worth anyway.
    constexpr qint64 FrameMilliseconds = 15;
    QElapsedTimer& sinceLastServed = state.SinceWindowServed;
    if (sinceLastServed.isValid() && sinceLastServed.elapsed() < FrameMilliseconds)
        return;
    sinceLastServed.start();
    PrepareToPaint(state);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ShowProgress(GlobalState& state, const QString& text)
{
    if (state.Gadgets.ActivityText != nullptr)
        state.Gadgets.ActivityText->setText(text);
    PollOnce(state);
}
