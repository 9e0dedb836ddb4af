// The probe cache: what probing each song file found, kept in a file of the
// program's own below the cache home (store/DataFolder.h), so that a start
// looks at each file's metadata (one stat()) instead of reading its head and
// tail, which on a cold disk costs seconds per thousand songs. It only ever
// saves time: a record is used only while the file's stamp is the one it
// holds, and a missing, stale, truncated or damaged file reads as fewer
// records (none past the first damaged one), never as a wrong probe.
//
// The file: a magic and a version, then one record per song file, each
// bounded in length and closed by a CRC-32 of its bytes. Written whole to a
// temporary file in the same folder and renamed over the old one, so that a
// reader (another start, another Tornalux) sees the old file or the new one,
// never a part.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ProbeAhead.h"

// What tells cheaply that a file still holds the bytes that were probed.
// The device number is left out: a drive or share can get another one at
// every mount, which would make every record of it stale.
struct ContentsStamp {
    uint64_t Inode = 0;      // a file put in the place (saved by rename, copied) is another inode
    int64_t Size = 0;        // most rewrites change the length
    int64_t ModifiedNs = 0;  // every write sets it
    // Set by the system on every write and rename and cannot be set back,
    // unlike the modification time (cp -p, touch -r, a tag editor that
    // keeps it): a rewrite in place to the same size still changes it.
    int64_t ChangedNs = 0;
    bool operator==(const ContentsStamp&) const = default;
};
ContentsStamp ContentsStampOf(const FileStamp& stamp);

// Where the cache file is (the empty text when there is no cache home);
// nothing is made.
std::string ProbeCachePath();

// Appends the record of `fullPath` to `out`; nothing when the path is too
// long to be kept. Probes of files that could not be opened are not kept.
void AppendProbeRecord(std::string& out, std::string_view fullPath, const ContentsStamp& stamp,
                       const ProbeResult& probe);

// One checked record of a cache file; what it holds is read from its bytes
// when asked, so that a large cache costs little more than its file.
struct CachedProbe {
    std::string_view Path;
    std::string_view Record;  // its bytes, as AppendProbeRecord made them
    ContentsStamp Stamp() const;
    ProbeResult Probe() const;
};

// The records at the front of `records` (AppendProbeRecord's) that check,
// up to the first that does not; they point into `records`.
std::vector<CachedProbe> CheckedRecords(std::string_view records);

// A cache file read into memory and checked; its records in file order.
class ProbeCacheFile {
public:
    // Reads `path`; a missing or foreign file reads as no records, a damaged
    // one as the records before the first damage.
    explicit ProbeCacheFile(const std::string& path);
    ProbeCacheFile(const ProbeCacheFile&) = delete;
    ProbeCacheFile& operator=(const ProbeCacheFile&) = delete;

    std::size_t Size() const { return records_.size(); }
    // The bytes of the records that check, header left out.
    std::string_view Records() const;
    // Whether the file held a header and nothing but records that check.
    bool Whole() const;

    // The record of `fullPath`, looked for at `place` first (the cache keeps
    // the order of the load that wrote it); nullptr when there is none.
    // From any thread.
    const CachedProbe* Find(std::size_t place, std::string_view fullPath) const;

    // Each record in file order.
    const std::vector<CachedProbe>& All() const { return records_; }

private:
    std::string bytes_;
    std::vector<CachedProbe> records_;
    mutable std::once_flag indexed_;
    mutable std::unordered_map<std::string_view, const CachedProbe*> byPath_;
};

// ProbeCachePath(), its folders made; the empty text when they cannot be.
std::string MadeProbeCachePath();

// Writes the cache file at `path` (MadeProbeCachePath's) with `records`
// (AppendProbeRecord's): to a temporary file in its folder, then renamed
// over it. False when it could not be written; the old file is then left as
// it was.
bool WriteProbeCache(const std::string& path, std::string_view records);

// Runs `write` (a write of the cache file and what it needs) on a thread of
// its own, once the one handed over before has finished, so that the window
// never waits for the disk; it runs here when no thread can start. What it
// held is given back to the system when it is done. The program waits for
// the last at exit.
void WriteProbeCacheLater(std::function<void()> write);
// Waits until every write handed over has finished.
void FinishProbeCacheWrites();
