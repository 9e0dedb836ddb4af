#include "ui/MenuCommands.h"

void HandleMenuEvent(GlobalState&, const Event&) {}
