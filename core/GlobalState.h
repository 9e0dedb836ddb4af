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
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QString>

#include "core/EventQueue.h"
#include "core/GadgetSeams.h"
#include "core/SongList.h"
#include "core/TickSwitch.h"
#include "engine/Engine.h"

class Dialogs;
class InsertBatch;
class MusicDatabase;
struct PlayingTexts;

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

    // The gadgets the operations show things in; the window keeps its
    // widgets to itself (ui/WindowState.h).
    GadgetSeams Seams;
    ::Dialogs* Dialogs = nullptr;
    EventQueue Queue;
    // Runs the tick timer while the display can change (core/TickSwitch.h).
    TickSwitch Tick;
    // The one database connection slot; opened anew by each operation and
    // let go only through CloseDatabase, which commits the open batch.
    std::shared_ptr<MusicDatabase> Database;
    // The insert batch of the import that runs, if any (store/InsertBatch.h).
    InsertBatch* OpenInsertBatch = nullptr;
    // While an import or a whole-library delete runs (store/DatabaseSlot.h):
    // the database error texts it has shown, each once, however many songs
    // fail alike (a full disk, a file gone).
    std::optional<std::set<std::string>> ShownDatabaseErrors;
    // The database files (device, inode) SQLite has called damaged this
    // run: nothing more is written to them, so they can still be recovered.
    std::set<std::pair<uint64_t, uint64_t>> DamagedDatabaseFiles;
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
    // What the playing display built last (playback/PlayingTexts.h), made
    // by its first tick.
    std::shared_ptr<::PlayingTexts> PlayingTexts;

    // The start values of a run (after the clearing to zero).
    void SetStartValues();
};

// Shows a message box through the state's Dialogs; does nothing without one.
// Title "Tornalux  - 1.0" unless another is given. A box paints the window:
// an operation that has stored songs commits them first.
void ShowMessage(GlobalState& state, const QString& text);
void ShowMessage(GlobalState& state, const QString& title, const QString& text);
