// The main window's gadgets, by the names the rest of the program uses.
// Pointers are null until the window is built; a gadget that could not be
// created stays null and calls on it are skipped. The window's own widget
// classes are only named here: the Parts below the window reach the list
// views through SongRows and the meters through LevelDisplay (Seam()).
#pragma once

#include <array>

#include "core/GadgetPointer.h"
#include "core/LevelDisplay.h"
#include "core/SongRows.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QWidget;
class ImageButton;
class LevelMeter;
class MainWindow;
class SongListView;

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
    // No gadget: the desktop's "next song" (media key, session bus), which
    // goes through the gadget handler like every other player command.
    NextSongCommandId = 60,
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

struct Gadgets {
    MainWindow* Window = nullptr;
    GadgetPointer<SongListView, SongRows> LibraryView;
    GadgetPointer<SongListView, SongRows> PlaylistView;
    QPushButton* SearchButton = nullptr;
    QPushButton* SongInfoButton = nullptr;
    QLabel* VolumeLabel = nullptr;
    QScrollBar* VolumeBar = nullptr;
    QLabel* PanLabel = nullptr;
    QScrollBar* PanBar = nullptr;
    QLabel* LibraryLabel = nullptr;
    QLabel* PlaylistLabel = nullptr;
    ImageButton* PlayButton = nullptr;
    ImageButton* StopButton = nullptr;
    ImageButton* PauseButton = nullptr;
    ImageButton* RandomButton = nullptr;
    QSlider* PositionBar = nullptr;
    QLabel* ActivityText = nullptr;
    QLabel* TimeText = nullptr;
    QPushButton* ForwardButton = nullptr;
    QPushButton* BackButton = nullptr;
    std::array<QPushButton*, 5> LikeButtons{};
    GadgetPointer<LevelMeter, LevelDisplay> LeftLevelMeter;
    GadgetPointer<LevelMeter, LevelDisplay> RightLevelMeter;
    QLabel* LogoImage = nullptr;
    std::array<QLabel*, 3> StatusFields{};  // "Volumen: ", "Pan: ", "Bass Version: "
    QAction* ResetDbItem = nullptr;
    QAction* ResetLibItem = nullptr;
};
