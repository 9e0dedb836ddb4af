/*
 * Builds the main window in one fixed order, fills it from the database and hands it to the caller
 * already shown.
 */
#include "tests/support/RealWindow.h"

#include <QString>

#include "core/ProductNames.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

std::unique_ptr<MainWindow> OpenRealWindow(WindowState& state)
{
    auto window = std::make_unique<MainWindow>(state, QString::fromStdString(WindowTitle()));
    window->RegisterShortcuts();
    window->BuildListViews();
    window->BuildGadgets();
    window->BuildMenu();
    CreateDatabase(state);
    // Takes the library view by reference, so the view must be built by now.
    LoadLibrary(state, state.LibraryList, *state.Gadgets.LibraryView);
    window->show();
    return window;
}
