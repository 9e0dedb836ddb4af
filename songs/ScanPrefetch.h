// The walk of a folder scan and the probes of its song files, made on a
// worker thread: it walks the tree in the scan's own order (SongFileWalk),
// hands each song file to the scan in that order, and probes each a little
// before the scan reaches it, so that listing folders and opening and
// reading files overlap with storing and showing the songs. The scan itself
// is unchanged (same songs, same order, same rules and messages); it takes
// the walk from here instead of walking again, and each song's probe only
// while the file is still the one that was probed. When the worker falls
// behind (a busy machine), the scan walks on by itself in the same walk and
// probes those files itself instead of waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/OncePerTurn.h"
#include "engine/ProbeAhead.h"
#include "songs/SongFileWalk.h"
#include "songs/TreeWatch.h"

class ScanPrefetch {
public:
    // How many song files the walk may run ahead of the scan.
    static constexpr std::size_t Ahead = 256;
    // How many of those places the scan frees before the worker, once as
    // far ahead as it may go, goes on: it then walks and probes them in one
    // go instead of waking for every file the scan takes.
    static constexpr std::size_t Refill = Ahead / 2;
    // How many song files the walk runs ahead of the probes, so that the
    // scan finds the next file walked even while the worker is reading.
    static constexpr std::size_t WalkLead = 32;

    // One song file of the walk, as the scan meets it.
    struct SongFile {
        std::string Folder;  // ends in '/'
        std::string Name;
        bool ValidName = false;  // the path is UTF-8 text
        ProbedFile Probed;       // Probed false: the worker did not get to it
        bool Watched = false;    // the probe was made under the tree's watch
    };

    // Starts walking `folderPath` for files with one of `extensions`.
    ScanPrefetch(const std::string& folderPath, std::vector<std::string> extensions);
    // Stops the worker (it finishes the file in hand) and waits for it.
    ~ScanPrefetch();
    ScanPrefetch(const ScanPrefetch&) = delete;
    ScanPrefetch& operator=(const ScanPrefetch&) = delete;

    // False when no worker could be started: the scan then walks and probes
    // by itself.
    bool Running() const { return thread_.joinable(); }

    // The next song file of the walk, whether the scan adds it or skips it;
    // nothing once the walk is over (or no worker runs). From one thread.
    std::optional<SongFile> Next();

    // The worker's probe of `file` while the file is still as it was then;
    // nullptr otherwise, and the caller probes the file itself. From the
    // thread that calls Next. With a `turn` (GlobalState::Turn), the tree's
    // watch is read once a turn and its reading stands for the rest of it.
    const ProbeResult* UsableProbe(const SongFile& file,
                                   std::optional<uint64_t> turn = std::nullopt);

    // Waits until the worker has walked and probed the whole tree or waits
    // for the scan, as far ahead as it may go or less than Refill files
    // behind that (tests use it to know what Next finds).
    void WaitUntilAhead();

private:
    void Work();
    // Takes the walk one song file further into `file`; false when it is
    // over or the worker is to stop, and for the scan (`forScan`) also when
    // the worker has walked on while the scan listed a folder.
    bool WalkOne(std::unique_lock<std::mutex>& lock, SongFile& file, bool forScan);
    // Probes the first walked file the scan has not passed yet; false when
    // there is none or the worker is to stop.
    bool ProbeOne(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t passed_ = 0;     // song files the scan has taken
    std::size_t walked_ = 0;     // song files walked
    std::size_t probeNext_ = 0;  // the next file the worker probes
    bool stop_ = false;
    bool atLimit_ = false;  // the worker waits for the scan to free Refill places
    bool done_ = false;     // the worker has nothing more to do
    SongFileWalk walk_;     // shared by both threads, under mutex_
    // The files walked and not taken yet, places passed_ .. walked_ - 1, each
    // in Slot(place): never more than Ahead of them.
    std::vector<SongFile> slots_;
    SongFile& Slot(std::size_t place) { return slots_[place % Ahead]; }
    std::string probeFolder_;  // the worker's, for the file it probes
    std::string probePath_;
    // Made by the worker before it walks; the scan reads it only for
    // files the worker watched, handed over under mutex_.
    std::optional<TreeWatch> watch_;
    OncePerTurn watchReads_;  // the scan's
    std::thread thread_;
};
