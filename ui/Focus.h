// Which gadget holds the keyboard focus in the main window. Commands that
// depend on a list view ask this, not where their event came from.
#pragma once

class QWidget;
struct WindowState;

bool HasFocus(const WindowState& state, const QWidget* gadget);
