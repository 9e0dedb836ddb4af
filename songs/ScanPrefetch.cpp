// The walking and probing worker of a folder scan and the hand-over of its
// song files.
#include "songs/ScanPrefetch.h"

#include <algorithm>
#include <system_error>
#include <utility>

ScanPrefetch::ScanPrefetch(const std::string& folderPath, std::vector<std::string> extensions)
    : walk_(folderPath, std::move(extensions)), slots_(Ahead)
{
    try {
        thread_ = std::thread([this, folderPath] {
            // Watching the folders above the tree costs the kernel a look
            // at every entry they hold: the worker's time, not the scan's.
            watch_.emplace(folderPath);
            Work();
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

bool ScanPrefetch::WalkOne(std::unique_lock<std::mutex>& lock, SongFile& file, bool forScan)
{
    for (;;) {
        if (forScan && passed_ < walked_)
            return false;  // the worker walked on meanwhile: its files come first
        if (std::optional<WalkedSongFile> walked = walk_.NextListed()) {
            file.ValidName = walked->Utf8;
            file.Watched = walked->Plain;  // until the worker has watched its folder
            file.Folder = std::move(walked->Folder);
            file.Name = std::move(walked->Name);
            ++walked_;
            return true;
        }
        if (walk_.Over() || stop_)
            return false;
        // Folders are listed outside the lock, so that neither thread waits
        // for the other's system calls; when both list the same folder, the
        // first listing is used.
        const std::string folder = walk_.FolderToList();
        lock.unlock();
        SongFileWalk::Listing listing = walk_.List(folder);
        lock.lock();
        walk_.Enter(folder, std::move(listing));
    }
}

bool ScanPrefetch::ProbeOne(std::unique_lock<std::mutex>& lock)
{
    // Files the scan has taken are its own to probe; names that are not
    // UTF-8 are left out by the scan.
    probeNext_ = std::max(probeNext_, passed_);
    while (probeNext_ < walked_ && !Slot(probeNext_).ValidName)
        ++probeNext_;
    if (stop_ || probeNext_ >= walked_)
        return false;
    const std::size_t mine = probeNext_++;
    const SongFile& slot = Slot(mine);
    // Copied into the worker's own strings, which keep their room from one
    // file to the next.
    probeFolder_ = slot.Folder;
    probePath_.assign(slot.Folder).append(slot.Name);
    const bool plain = slot.Watched;
    lock.unlock();
    // The watch goes on before the file is opened: any change from then on
    // is heard of.
    const bool watched = plain && watch_->WatchFolder(probeFolder_);
    ProbedFile probed = ProbeAhead(probePath_);
    lock.lock();
    if (mine >= passed_) {
        SongFile& file = Slot(mine);
        // Another name of the file may be written in a folder not watched.
        file.Watched = watched && probed.Stamp.Links == 1;
        file.Probed = std::move(probed);
    }
    return true;
}

void ScanPrefetch::Work()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (walked_ >= passed_ + Ahead) {
            // As far ahead as it may go: the probes catch up, then the walk
            // waits for the scan.
            if (ProbeOne(lock))
                continue;
            atLimit_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return stop_ || !atLimit_; });
            continue;
        }
        // The walk keeps a little ahead of the probes.
        if (walked_ > std::max(probeNext_, passed_) + WalkLead && ProbeOne(lock))
            continue;
        SongFile file;
        if (!WalkOne(lock, file, false))
            break;
        Slot(walked_ - 1) = std::move(file);
    }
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
    std::optional<SongFile> file(std::in_place);
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (passed_ < walked_) {
                *file = std::move(Slot(passed_));
                break;
            }
            // The worker is behind: the scan walks on by itself.
            if (WalkOne(lock, *file, true))
                break;
            if (passed_ == walked_)
                return std::nullopt;  // the walk is over
        }
        ++passed_;
        // The worker sleeps until it can take several files at once.
        if (!atLimit_ || walked_ + Refill > passed_ + Ahead)
            return file;
        atLimit_ = false;
    }
    changed_.notify_all();
    return file;
}

const ProbeResult* ScanPrefetch::UsableProbe(const SongFile& file, std::optional<uint64_t> turn)
{
    if (!file.Probed.Probed)
        return nullptr;
    // Watched only ever by a worker that has made its watch.
    if (!(file.Watched && (watchReads_.Due(turn) ? watch_->NothingChanged()
                                                 : watch_->NothingChangedAsLastRead())) &&
        !StillAsStamped(file.Folder + file.Name, file.Probed.Stamp))
        return nullptr;
    return &file.Probed.Result;
}
