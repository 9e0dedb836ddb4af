/*
 * Sets a run's start values and sends both message box forms through one function, which deals
 * with pending progress text before the box blocks.
 */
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

void ShowMessage(GlobalState& state, const QString& text)
{
    ShowMessage(state, QString::fromUtf8(ProductTitle), text);
}

void ShowMessage(GlobalState& state, const QString& title, const QString& text)
{
    // Stands before the null check, so it runs even without Dialogs.
    ShowPendingProgressText(state);
    if (state.Dialogs != nullptr)
        state.Dialogs->ShowMessage(title, text);
}
