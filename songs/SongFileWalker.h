// The walk of a folder scan, made by a worker (engine/Worker.h): its
// threads walk the tree in the scan's own order (SongFileWalk) and probe
// each song file, a few at once, while the scan stores and shows the songs
// before them; the scan takes the files in walk order and never walks
// itself. The scan is unchanged (same songs, same order, same rules and
// messages): it takes each song's probe only while the file is still the
// one that was probed. A file no thread has begun to probe when the scan
// reaches it comes unprobed, and the scan probes it itself (or skips it);
// without threads the scan walks and probes every file so, in the same order.
// While the scan skips the files it takes (a tree the library has already),
// the threads walk on without probing, as those probes would be thrown away.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/ProbeAhead.h"
#include "engine/Worker.h"
#include "songs/SongFileWalk.h"

class SongFileWalker {
public:
    // How many song files the walk may run ahead of the scan.
    static constexpr std::size_t Ahead = 256;
    // The probes wait for the disk: a few of them at once.
    static constexpr unsigned Threads = 2;

    // One song file of the walk, as the scan meets it.
    struct SongFile {
        std::string Folder;  // ends in '/'
        std::string Name;
        bool ValidName = false;  // the path is UTF-8 text
        bool TooLong = false;    // the system cannot open the path
        ProbedFile Probed;       // Probed false: not probed, or no regular file
    };

    // Starts walking `folderPath` for files with one of `extensions`.
    SongFileWalker(const std::string& folderPath, std::vector<std::string> extensions,
                   unsigned threads = Threads);
    SongFileWalker(const SongFileWalker&) = delete;
    SongFileWalker& operator=(const SongFileWalker&) = delete;

    // Whether the walk runs on threads of its own (tests).
    bool Running() const { return worker_.Threads() > 0; }

    // The next song file of the walk, whether the scan adds it or skips it;
    // nothing once the walk is over. From one thread.
    std::optional<SongFile> Next();

    // The probe of `file` while the file is still as it was then (one
    // stat()); nullptr otherwise, and the caller probes the file itself.
    // The scan asks for each file it adds: from the thread that calls Next.
    const ProbeResult* UsableProbe(const SongFile& file);

    // Waits until the walk is as far ahead as it may go, or over (tests use
    // it to know what Next finds).
    void WaitUntilAhead() { worker_.WaitUntilAhead(); }

private:
    bool WalkOne(SongFile& file);
    void Probe(SongFile& file);

    SongFileWalk walk_;                  // the worker's source: one thread at a time
    bool asked_ = true;                  // the scan's: it asked for the last file's probe
    std::atomic<bool> skipping_{false};  // the scan skipped the last file it took
    Worker<SongFile> worker_;
};
