// The walking and probing worker of a folder scan and the hand-over of its
// song files.
#include "songs/ScanPrefetch.h"

#include <algorithm>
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
        // Out of threads: the scan walks and probes by itself.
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

bool ScanPrefetch::ProbeOne(std::unique_lock<std::mutex>& lock)
{
    // Files the scan has taken are its own to probe; names that are not
    // UTF-8 are left out by the scan.
    probeNext_ = std::max(probeNext_, passed_);
    while (probeNext_ < walked_ && !slots_[probeNext_ - passed_].ValidName)
        ++probeNext_;
    if (stop_ || probeNext_ >= walked_)
        return false;
    const std::size_t mine = probeNext_++;
    const std::string path = slots_[mine - passed_].Folder + slots_[mine - passed_].Name;
    lock.unlock();
    ProbedFile probed = ProbeAhead(path);
    lock.lock();
    if (mine >= passed_)
        slots_[mine - passed_].Probed = std::move(probed);
    return true;
}

void ScanPrefetch::Work(const std::string& folderPath, const std::vector<std::string>& extensions)
{
    WalkSongFiles(folderPath, extensions, [&](const std::string& folder, const std::string& name) {
        SongFile file{folder, name, IsValidUtf8(folder + name), {}};
        std::unique_lock lock(mutex_);
        // As far ahead as it may go: the probes catch up, then the walk
        // waits for the scan.
        while (!stop_ && walked_ >= passed_ + Ahead) {
            if (ProbeOne(lock))
                continue;
            atLimit_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return stop_ || walked_ < passed_ + Ahead; });
        }
        if (stop_)
            return false;
        slots_.push_back(std::move(file));
        ++walked_;
        changed_.notify_all();
        while (walked_ > std::max(probeNext_, passed_) + WalkLead && ProbeOne(lock)) {
        }
        return !stop_;
    });
    std::unique_lock lock(mutex_);
    while (ProbeOne(lock)) {
    }
    done_ = true;
    changed_.notify_all();
}

void ScanPrefetch::WaitUntilAhead()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ || atLimit_ || !thread_.joinable(); });
}

std::optional<ScanPrefetch::SongFile> ScanPrefetch::Next()
{
    if (!Running())
        return std::nullopt;
    std::optional<SongFile> file;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return passed_ < walked_ || done_; });
        if (passed_ == walked_)
            return std::nullopt;
        file = std::move(slots_.front());
        slots_.pop_front();
        ++passed_;
        atLimit_ = false;  // the limit moved on with the scan
    }
    changed_.notify_all();
    return file;
}

const ProbeResult* ScanPrefetch::UsableProbe(const SongFile& file) const
{
    if (!file.Probed.Probed || !StillAsStamped(file.Folder + file.Name, file.Probed.Stamp))
        return nullptr;
    return &file.Probed.Result;
}
