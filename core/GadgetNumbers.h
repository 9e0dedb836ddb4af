// The numbers of the main window's gadgets, menu items, shortcuts and tick
// timer, as events carry them. The widgets themselves are the window's
// (ui/Gadgets.h); the layers below it reach the few they show things in
// through the seams of core/GadgetSeams.h.
#pragma once

// Gadget numbers, as events carry them.
enum GadgetNumber : int {
    RandomButtonId = 4,
    PlayButtonId = 8,
    StopButtonId = 9,
    PauseButtonId = 10,
    SearchButtonId = 12,
    SongInfoButtonId = 13,
    ForwardButtonId = 15,
    BackButtonId = 16,
    VolumeBarId = 17,
    PanBarId = 18,
    ActivityTextId = 21,
    TimeTextId = 22,
    VolumeLabelId = 23,
    PanLabelId = 24,
    LibraryViewId = 25,
    PlaylistViewId = 26,
    LeftLevelMeterId = 27,
    RightLevelMeterId = 28,
    SplashImageId = 29,
    PlaylistLabelId = 30,
    LibraryLabelId = 31,
    PositionBarId = 32,
    LikeButton1Id = 33,
    LikeButton2Id = 34,
    LikeButton3Id = 35,
    LikeButton4Id = 36,
    LikeButton5Id = 37,
    LogoImageId = 55,
};

// Menu item and shortcut numbers (one number space).
enum MenuNumber : int {
    DeleteKeyId = 2,
    ShiftOneId = 3,
    ShiftFiveId = 7,
    EscapeKeyId = 8,
    MainMenuId = 9,
    ExitItemId = 46,
    ResetDbItemId = 47,
    ResetLibItemId = 49,
    ExtendedViewItemId = 50,
    AboutItemId = 52,
    ContactItemId = 53,
};

constexpr int TickTimerId = 123;
