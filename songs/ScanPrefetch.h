// The song files of a folder scan probed ahead on a worker thread: it walks
// the tree in the scan's own order (WalkSongFiles) and probes each song file
// a little before the scan reaches it, so that opening and reading the files
// overlaps with storing and showing the songs. The scan itself is unchanged
// (same songs, same order, same rules and messages); it only takes each
// song's probe from here instead of reading the file again, and only while
// the file is still the one that was probed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ProbeAhead.h"

class ScanPrefetch {
public:
    // How many song files the worker may probe ahead of the scan.
    static constexpr std::size_t Ahead = 256;

    // Starts walking `folderPath` for files with one of `extensions`.
    ScanPrefetch(const std::string& folderPath, std::vector<std::string> extensions);
    // Stops the worker (it finishes the file in hand) and waits for it.
    ~ScanPrefetch();
    ScanPrefetch(const ScanPrefetch&) = delete;
    ScanPrefetch& operator=(const ScanPrefetch&) = delete;

    // For each song file with a UTF-8 name the scan meets, in its order,
    // whether it adds the song or skips it: the probe of `path` when the
    // worker has it and the file is still as it was then; nothing otherwise,
    // and the caller probes the file itself. From one thread only.
    std::optional<ProbeResult> Next(const std::string& path);

    // Waits until the worker has walked the whole tree or is as far ahead
    // as it may go (tests use it to know what Next finds).
    void WaitUntilAhead();

private:
    struct Probed {
        std::string Path;
        ProbedFile File;
    };

    void Work(const std::string& folderPath, const std::vector<std::string>& extensions);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t passed_ = 0;  // song files the scan has gone past
    bool stop_ = false;
    bool atLimit_ = false;                 // the worker waits for the scan to go on
    bool done_ = false;                    // the worker has walked the whole tree
    std::map<std::size_t, Probed> ready_;  // by the song file's place in the walk
    std::thread thread_;
};
