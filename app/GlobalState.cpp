#include "app/GlobalState.h"

#include "app/ProductNames.h"
#include "store/InsertBatch.h"
#include "ui/Dialogs.h"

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
    // A box may stay open for long: what it shows is in the file first.
    StoreInTheFile(state);
    if (state.Dialogs != nullptr)
        state.Dialogs->ShowMessage(title, text);
}
