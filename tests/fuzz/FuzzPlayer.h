// What the scan and load fuzz inputs run in: a fresh data home, a global
// state with the library and playlist views and the activity text, recorded
// boxes and the engine over its manual output. One per input, so nothing
// carries over from one input to the next. Needs a QApplication.
#pragma once

#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/SongListView.h"

class FuzzPlayer {
public:
    FuzzPlayer();
    ~FuzzPlayer();
    FuzzPlayer(const FuzzPlayer&) = delete;
    FuzzPlayer& operator=(const FuzzPlayer&) = delete;

    // Library songs as "folder/name", in list order.
    std::vector<std::string> LibrarySongs() const;
    // The library as a fresh start shows it: list and view emptied, then loaded.
    void Reload();

    ScopedDataHome DataHome;
    RecordingDialogs Messages;
    GlobalState State;
    QWidget Window;
    QLabel* ActivityText;
    SongListView* LibraryView;
    SongListView* PlaylistView;
};
