#include "ui/Focus.h"

#include <QWidget>

#include "ui/MainWindow.h"
#include "ui/WindowState.h"

bool HasFocus(const WindowState& state, const QWidget* gadget)
{
    if (gadget == nullptr || state.Gadgets.Window == nullptr)
        return false;
    // The window's own focus child, so the answer does not depend on whether
    // a message box is active at the moment.
    return state.Gadgets.Window->focusWidget() == gadget;
}
