// The main window's gadgets, by the names the window's own code uses.
// Pointers are null until the window is built; a gadget that could not be
// created stays null and calls on it are skipped. The layers below the window
// reach the few gadgets they show things in through the state's seams
// (core/GadgetSeams.h), which the window points at the same widgets.
#pragma once

#include <array>

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class ImageButton;
class LevelMeter;
class MainWindow;
class SongListView;

struct Gadgets {
    MainWindow* Window = nullptr;
    SongListView* LibraryView = nullptr;
    SongListView* PlaylistView = nullptr;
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
    LevelMeter* LeftLevelMeter = nullptr;
    LevelMeter* RightLevelMeter = nullptr;
    QLabel* LogoImage = nullptr;
    std::array<QLabel*, 3> StatusFields{};  // "Volumen: ", "Pan: ", "Bass Version: "
    QAction* ResetDbItem = nullptr;
    QAction* ResetLibItem = nullptr;
};
