#include "ui/GadgetCommands.h"

void HandleGadgetEvent(GlobalState&, const Event&) {}
