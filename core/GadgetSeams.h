// The gadgets the layers below the window show things in, each through a
// seam: the window fills it in as it builds the gadget, tests fill it with
// widgets of their own. A seam left null is skipped.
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
