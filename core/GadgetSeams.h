// The gadgets the layers below the window show things in, each through a
// seam the window fills in when it builds the gadget (ui/MainWindow) and
// tests fill with widgets of their own. A seam left null is skipped.
#pragma once

#include "core/LevelDisplay.h"
#include "core/PositionDisplay.h"
#include "core/SongRows.h"
#include "core/TextLine.h"

struct GadgetSeams {
    SongRows* LibraryView = nullptr;
    SongRows* PlaylistView = nullptr;
    TextLine* ActivityText = nullptr;
    TextLine* TimeText = nullptr;
    PositionDisplay* PositionBar = nullptr;
    LevelDisplay* LeftLevelMeter = nullptr;
    LevelDisplay* RightLevelMeter = nullptr;
};
