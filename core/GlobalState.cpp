#include "core/GlobalState.h"

#include "core/Dialogs.h"
#include "core/ProductNames.h"
#include "core/Progress.h"

void GlobalState::SetStartValues()
{
    PlayerState = NoSongLoaded;
    PlayingIndex = -1;
    Volume = 50;
    Pan = 0;
    ExtendedView = 0;
}

void PrepareToPaint(GlobalState& state)
{
    if (state.BeforePaint != nullptr)
        state.BeforePaint(state);
    ShowPendingProgressText(state);
}

void PrepareToIdle(GlobalState& state)
{
    if (state.BeforeIdle != nullptr)
        state.BeforeIdle(state);
}

void ShowMessage(GlobalState& state, const QString& text)
{
    ShowMessage(state, QString::fromUtf8(ProductTitle), text);
}

void ShowMessage(GlobalState& state, const QString& title, const QString& text)
{
    // A box may stay open for long: what it shows is in the file first.
    PrepareToIdle(state);
    ShowPendingProgressText(state);
    if (state.Dialogs != nullptr)
        state.Dialogs->ShowMessage(title, text);
}
