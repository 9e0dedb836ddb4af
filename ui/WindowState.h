// The global state of a run with a window: the state every layer shares and
// the window's gadgets, which only the window's code and the shell touch.
// The shell makes one and hands it to the layers below as GlobalState.
#pragma once

#include "core/GlobalState.h"
#include "ui/Gadgets.h"

struct WindowState : GlobalState {
    ::Gadgets Gadgets;
};
