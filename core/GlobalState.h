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

#include <QElapsedTimer>
#include <QString>

#include "core/EventQueue.h"
#include "core/Gadgets.h"
#include "core/PendingSongs.h"
#include "core/SongList.h"
#include "core/TickSwitch.h"
#include "engine/Engine.h"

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
    // Runs the tick timer while the display can change (core/TickSwitch.h).
    TickSwitch Tick;
    // The one database connection slot; opened anew by each operation and
    // let go only through CloseDatabase, which commits the insert batch.
    std::shared_ptr<MusicDatabase> Database;
    // Songs of the insert batch for Database, kept until they are committed.
    PendingSongs PendingInserts;
    // While an import or a whole-library delete runs (store/DatabaseSlot.h):
    // the database error texts it has shown, each once, however many songs
    // fail alike (a full disk, a file gone).
    std::optional<std::set<std::string>> ShownDatabaseErrors;
    // Random song picks; seeded once from the clock at start-up.
    std::mt19937 Random;
    // Called at the end of every tick of the tick timer, when one is set:
    // the desktop's player interface compares what it last announced there.
    std::function<void()> AfterTick;
    // When PollOnce last let Qt serve the window (it does so once a frame).
    QElapsedTimer SinceWindowServed;
    // While a long operation runs (core/Progress.h): its latest progress
    // text, not yet handed to ActivityText, and how many operations defer.
    std::optional<QString> PendingActivityText;
    int32_t ProgressTextDeferrals = 0;
    // What the store does before the window can paint (PollOnce letting Qt
    // run, the main loop's turns, the program's end): commit the insert batch,
    // so that rows about to be shown are stored for good. And before the
    // program may stay idle for long (a message box, the main loop's wait):
    // that too, and move what it committed into the database file itself.
    // The store sets both once it has a connection; nobody else needs to
    // know about batches.
    void (*BeforePaint)(GlobalState& state) = nullptr;
    void (*BeforeIdle)(GlobalState& state) = nullptr;

    // The start values of a run (after the clearing to zero).
    void SetStartValues();
};

// Run the state's BeforePaint and BeforeIdle hooks, if set.
void PrepareToPaint(GlobalState& state);
void PrepareToIdle(GlobalState& state);

// Shows a message box through the state's Dialogs; does nothing without one.
// Title "Tornalux  - 1.0" unless another is given. A box paints the window
// and may stay open for long, so PrepareToIdle runs first.
void ShowMessage(GlobalState& state, const QString& text);
void ShowMessage(GlobalState& state, const QString& title, const QString& text);
