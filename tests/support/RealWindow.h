// The main window built as start-up builds it, over the database of the
// test's data folder and the library loaded from it: the window the
// end-to-end tests drive.
#pragma once

#include <memory>

#include "ui/MainWindow.h"

struct WindowState;

// Needs the state's start values set; shows the window before returning.
std::unique_ptr<MainWindow> OpenRealWindow(WindowState& state);
