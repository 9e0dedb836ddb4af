// The probing worker of a folder scan and the hand-over of its probes.
#include "songs/ScanPrefetch.h"

#include <system_error>
#include <utility>

#include "songs/SongFileWalk.h"
#include "songs/TagText.h"

ScanPrefetch::ScanPrefetch(const std::string& folderPath, std::vector<std::string> extensions)
{
    try {
        thread_ = std::thread([this, folderPath, extensions = std::move(extensions)] {
            Work(folderPath, extensions);
        });
    } catch (const std::system_error&) {
        // Out of threads: the scan probes every file itself.
    }
}

ScanPrefetch::~ScanPrefetch()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ScanPrefetch::Work(const std::string& folderPath, const std::vector<std::string>& extensions)
{
    std::size_t place = 0;
    WalkSongFiles(folderPath, extensions, [&](const std::string& folder, const std::string& name) {
        const std::string path = folder + name;
        if (!IsValidUtf8(path))
            return true;  // the scan leaves it out without asking for it
        const std::size_t mine = place++;
        {
            std::unique_lock lock(mutex_);
            atLimit_ = mine >= passed_ + Ahead;
            if (atLimit_)
                changed_.notify_all();
            changed_.wait(lock, [&] { return stop_ || mine < passed_ + Ahead; });
            if (stop_)
                return false;
            if (mine < passed_)
                return true;  // the scan got there first
        }
        Probed probed{path, ProbeAhead(path)};
        const std::lock_guard lock(mutex_);
        if (mine >= passed_)
            ready_.emplace(mine, std::move(probed));
        return !stop_;
    });
    const std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

void ScanPrefetch::WaitUntilAhead()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ || atLimit_ || !thread_.joinable(); });
}

std::optional<ProbeResult> ScanPrefetch::Next(const std::string& path)
{
    std::optional<ProbedFile> file;
    {
        const std::lock_guard lock(mutex_);
        const std::size_t place = passed_++;
        atLimit_ = false;  // the limit moved on with the scan
        // Places before this one can no longer be asked for.
        ready_.erase(ready_.begin(), ready_.lower_bound(place));
        if (auto found = ready_.find(place); found != ready_.end()) {
            if (found->second.Path == path)
                file = std::move(found->second.File);
            ready_.erase(found);
        }
    }
    changed_.notify_all();
    if (!file || !file->Probed || !StillAsStamped(path, file->Stamp))
        return std::nullopt;
    return std::move(file->Result);
}
