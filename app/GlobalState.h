// The player's global state: one instance per run, owned by the shell and
// read and written directly by the operations (tests build one per case).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "app/EventQueue.h"
#include "engine/Engine.h"
#include "songs/SongList.h"
#include "ui/Gadgets.h"

class Dialogs;
class MusicDatabase;

enum PlayerStateValue : int32_t {
    Stopped = 1,
    Paused = 2,
    Playing = 3,
    NoSongLoaded = 4,
    Quit = 5,
};

struct GlobalState {
    int32_t PlayerState = 0;   // PlayerStateValue; 0 until start-up sets 4
    int32_t PlayingIndex = 0;  // index in Playlist of the song started last; -1 none
    int32_t Volume = 0;        // 0..100
    int32_t Pan = 0;           // -50..50, offset from the centre
    int32_t ExtendedView = 0;  // 0 or 1: row form of the list views
    SongList LibraryList;
    SongList Playlist;
    BASS_INFO EngineInfo;

    ::Gadgets Gadgets;
    ::Dialogs* Dialogs = nullptr;
    EventQueue Queue;
    // The one database connection slot; opened anew by each operation and
    // let go only through CloseDatabase, which commits the insert batch.
    std::shared_ptr<MusicDatabase> Database;
    // Songs inserted in Database's open transaction, kept until it commits.
    std::vector<SongRecord> PendingInserts;
    // While an import runs (store/DatabaseSlot.h): the query errors it has
    // shown, each once, however many songs fail alike (a full disk).
    std::optional<std::set<std::string>> ImportQueryErrors;
    // Random song picks; seeded once from the clock at start-up.
    std::mt19937 Random;
    // Called at the end of every tick of the tick timer, when one is set:
    // the desktop's player interface compares what it last announced there.
    std::function<void()> AfterTick;

    // The start values of a run (after the clearing to zero).
    void SetStartValues();
};

// Shows a message box through the state's Dialogs; does nothing without one.
// Title "Tornalux  - 1.0" unless another is given. A box paints the window,
// so pending inserts are committed first.
void ShowMessage(GlobalState& state, const QString& text);
void ShowMessage(GlobalState& state, const QString& title, const QString& text);
