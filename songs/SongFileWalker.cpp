// The walk's source and the probe of each of its song files.
#include "songs/SongFileWalker.h"

#include <utility>

SongFileWalker::SongFileWalker(const std::string& folderPath, std::vector<std::string> extensions,
                               unsigned threads)
    : walk_(folderPath, std::move(extensions)),
      worker_(
          threads, Ahead, [this](SongFile& file) { return WalkOne(file); },
          [this](SongFile& file) { Probe(file); })
{
}

bool SongFileWalker::WalkOne(SongFile& file)
{
    std::optional<WalkedSongFile> walked = walk_.Next();
    if (!walked)
        return false;
    file.ValidName = walked->Utf8;
    file.TooLong = walked->TooLong;
    file.Folder = std::move(walked->Folder);
    file.Name = std::move(walked->Name);
    return true;
}

void SongFileWalker::Probe(SongFile& file)
{
    // A name that is not UTF-8, or a path too long to open, is left out by
    // the scan: never opened.
    if (file.ValidName && !file.TooLong && !skipping_.load(std::memory_order_relaxed))
        file.Probed = ProbeAhead(file.Folder + file.Name);
}

std::optional<SongFileWalker::SongFile> SongFileWalker::Next()
{
    skipping_.store(!asked_, std::memory_order_relaxed);
    asked_ = false;
    return worker_.Take();
}

const ProbeResult* SongFileWalker::UsableProbe(const SongFile& file)
{
    asked_ = true;
    skipping_.store(false, std::memory_order_relaxed);
    if (!file.Probed.Probed || !StillAsStamped(file.Folder + file.Name, file.Probed.Stamp))
        return nullptr;
    return &file.Probed.Result;
}
