// Probing a song before it is asked for (on another thread, while the
// splash shows), and telling later whether the file is still the one that
// was probed, so that the stream made from the early probe is the stream a
// probe made then would give.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "engine/Probe.h"

// What a file looked like when it was probed: any write, truncation,
// rename over it or replacement changes at least one of these.
struct FileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;  // a new name of the file changes it too
    bool operator==(const FileStamp&) const = default;
};

struct ProbedFile {
    bool Probed = false;  // false: not a readable regular file then; nothing to reuse
    FileStamp Stamp;
    ProbeResult Result;
};

// Probes the file at `path` as ProbeFile does and stamps what it opened.
// Opening never blocks and only regular files are read (engine/RegularFile.h),
// so a fifo cannot hold the caller. Safe on any thread.
ProbedFile ProbeAhead(const std::string& path);

// The stamp of the regular file at `path` as it is now (one stat()); false
// when nothing or no regular file is there.
bool StampFile(const std::string& path, FileStamp& stamp);

// Whether `path` names the file as `stamp` recorded it.
bool StillAsStamped(const std::string& path, const FileStamp& stamp);
