/*
 * Takes a window through its building steps, fills it from the database and shows it.
 */
#include "tests/support/RealWindow.h"

#include <QString>

#include "core/GlobalState.h"
#include "core/ProductNames.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "ui/SongListView.h"

std::unique_ptr<MainWindow> OpenRealWindow(GlobalState& state)
{
    auto window = std::make_unique<MainWindow>(state, QString::fromStdString(WindowTitle()));
    window->RegisterShortcuts();
    window->BuildListViews();
    window->BuildGadgets();
    window->BuildMenu();
    CreateDatabase(state);
    // The library view is dereferenced here, so the gadgets must be in place; the table must exist
    // as well.
    LoadLibrary(state, state.LibraryList, *state.Gadgets.LibraryView);
    window->show();
    return window;
}
