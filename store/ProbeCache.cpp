// The probe cache's file: its layout, its checks, and its atomic write.
#include "store/ProbeCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <system_error>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/Worker.h"
#include "store/DataFolder.h"

namespace {

constexpr std::string_view FileName = "song-probes";
// Numbers are stored in the machine's own order: the version read in the
// other order is another number, so a foreign file is simply not used.
// The version also names the probe that wrote the records: 2 since chained
// Ogg links add up, a cut WMA counts its packets and files that do not
// decode get no length, so the songs the probe before wrote are probed again.
constexpr std::string_view Magic = "TLXPROBE";
constexpr uint32_t Version = 2;
constexpr std::size_t HeaderSize = 8 + 4;

// A record: its length (of what follows), the path's length, flags, the
// stamp, the probe, the path, the ID3v1 block when it is not all zeros, and
// the CRC-32 of all of it from the length on.
constexpr std::size_t FixedSize = 4 + 2 + 1 + 1 + 4 * 8 + 4 + 4 + 4 + 8;
constexpr std::size_t FlagsAt = 4 + 2, StampAt = FlagsAt + 2, ProbeAt = StampAt + 4 * 8;
constexpr std::size_t CheckSize = 4;
constexpr std::size_t MaxPath = 4096;  // the longest path open() takes
constexpr std::size_t MaxRecord = FixedSize + MaxPath + Id3v1BlockSize + CheckSize;
// Far above a million songs; a larger file is not ours.
constexpr off_t MaxFileSize = off_t{1} << 30;

constexpr uint8_t HasId3v1Flag = 1, BlockKeptFlag = 2;

template <typename Number>
void Put(std::string& out, Number value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

template <typename Number>
Number Get(const char*& at)
{
    Number value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

uint32_t Crc(const char* bytes, std::size_t size)
{
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

bool AllZero(const std::array<char, Id3v1BlockSize>& block)
{
    for (const char byte : block)
        if (byte != 0)
            return false;
    return true;
}

// The record at the front of `rest` when it is whole and checks; moves
// `rest` past it.
bool TakeRecord(std::string_view& rest, CachedProbe& cached)
{
    if (rest.size() < FixedSize + CheckSize)
        return false;
    const char* at = rest.data();
    const std::size_t length = Get<uint32_t>(at) + std::size_t{4};
    if (length < FixedSize + CheckSize || length > MaxRecord || length > rest.size())
        return false;
    const std::size_t pathLength = Get<uint16_t>(at);
    const uint8_t flags = Get<uint8_t>(at);
    const uint8_t pad = Get<uint8_t>(at);
    const bool blockKept = (flags & BlockKeptFlag) != 0;
    if ((flags & ~(HasId3v1Flag | BlockKeptFlag)) != 0 || pad != 0 || pathLength == 0 ||
        pathLength > MaxPath ||
        length != FixedSize + pathLength + (blockKept ? Id3v1BlockSize : 0) + CheckSize)
        return false;
    uint32_t check;
    std::memcpy(&check, rest.data() + length - CheckSize, CheckSize);
    if (check != Crc(rest.data(), length - CheckSize))
        return false;

    cached.Path = {rest.data() + FixedSize, pathLength};
    cached.Record = rest.substr(0, length);
    // A sound needs a rate and channels; an open failure is never kept.
    const ProbeResult probe = cached.Probe();
    if ((probe.ErrorCode == 0 && (probe.SampleRate == 0 || probe.Channels == 0)) ||
        probe.ErrorCode == 2 || (blockKept && AllZero(probe.Id3v1)))
        return false;
    rest.remove_prefix(length);
    return true;
}

// The whole of a regular file no larger than MaxFileSize; empty otherwise.
std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxFileSize) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (read <= 0)
                break;
            got += static_cast<std::size_t>(read);
        }
        bytes.resize(got);  // a file cut meanwhile reads as what was there
    }
    ::close(fd);
    return bytes;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

ContentsStamp CachedProbe::Stamp() const
{
    const char* at = Record.data() + StampAt;
    ContentsStamp stamp;
    stamp.Inode = Get<uint64_t>(at);
    stamp.Size = Get<int64_t>(at);
    stamp.ModifiedNs = Get<int64_t>(at);
    stamp.ChangedNs = Get<int64_t>(at);
    return stamp;
}

ProbeResult CachedProbe::Probe() const
{
    const char* at = Record.data() + ProbeAt;
    ProbeResult probe;
    probe.ErrorCode = Get<int32_t>(at);
    probe.SampleRate = Get<uint32_t>(at);
    probe.Channels = Get<uint32_t>(at);
    probe.LengthFrames = Get<uint64_t>(at);
    const uint8_t flags = static_cast<uint8_t>(Record[FlagsAt]);
    probe.HasId3v1 = (flags & HasId3v1Flag) != 0;
    if ((flags & BlockKeptFlag) != 0)
        std::memcpy(probe.Id3v1.data(), Record.data() + FixedSize + Path.size(), Id3v1BlockSize);
    return probe;
}

ContentsStamp ContentsStampOf(const FileStamp& stamp)
{
    return {static_cast<uint64_t>(stamp.Inode), stamp.Size, stamp.ModifiedNs, stamp.ChangedNs};
}

std::string ProbeCachePath()
{
    const std::string folder = UsualCacheFolder();
    return folder.empty() ? folder : folder + std::string(FileName);
}

void AppendProbeRecord(std::string& out, std::string_view fullPath, const ContentsStamp& stamp,
                       const ProbeResult& probe)
{
    if (fullPath.empty() || fullPath.size() > MaxPath || probe.ErrorCode == 2)
        return;
    const bool keepBlock = !AllZero(probe.Id3v1);
    const std::size_t start = out.size();
    const std::size_t length =
        FixedSize + fullPath.size() + (keepBlock ? Id3v1BlockSize : 0) + CheckSize;
    out.reserve(start + length);
    Put(out, static_cast<uint32_t>(length - 4));
    Put(out, static_cast<uint16_t>(fullPath.size()));
    Put(out, static_cast<uint8_t>((probe.HasId3v1 ? HasId3v1Flag : 0) |
                                  (keepBlock ? BlockKeptFlag : 0)));
    Put(out, uint8_t{0});
    Put(out, stamp.Inode);
    Put(out, stamp.Size);
    Put(out, stamp.ModifiedNs);
    Put(out, stamp.ChangedNs);
    Put(out, static_cast<int32_t>(probe.ErrorCode));
    Put(out, probe.SampleRate);
    Put(out, probe.Channels);
    Put(out, probe.LengthFrames);
    out.append(fullPath);
    if (keepBlock)
        out.append(probe.Id3v1.data(), Id3v1BlockSize);
    Put(out, Crc(out.data() + start, out.size() - start));
}

std::vector<CachedProbe> CheckedRecords(std::string_view records)
{
    std::vector<CachedProbe> checked;
    CachedProbe cached;
    while (TakeRecord(records, cached))
        checked.push_back(cached);
    checked.shrink_to_fit();
    return checked;
}

ProbeCacheFile::ProbeCacheFile(const std::string& path)
{
    if (!path.empty())
        bytes_ = ReadWhole(path);
    uint32_t version = 0;
    if (bytes_.size() >= HeaderSize)
        std::memcpy(&version, bytes_.data() + Magic.size(), sizeof version);
    if (bytes_.size() < HeaderSize || std::string_view(bytes_).substr(0, Magic.size()) != Magic ||
        version != Version) {
        bytes_.clear();
        bytes_.shrink_to_fit();
        return;
    }
    records_ = CheckedRecords(std::string_view(bytes_).substr(HeaderSize));
}

std::string_view ProbeCacheFile::Records() const
{
    if (records_.empty())
        return {};
    const char* first = bytes_.data() + HeaderSize;
    const std::string_view last = records_.back().Record;
    return {first, static_cast<std::size_t>(last.data() + last.size() - first)};
}

bool ProbeCacheFile::Whole() const
{
    return bytes_.size() == (records_.empty() ? HeaderSize : HeaderSize + Records().size());
}

const CachedProbe* ProbeCacheFile::Find(std::size_t place, std::string_view fullPath) const
{
    if (place < records_.size() && records_[place].Path == fullPath)
        return &records_[place];
    // Only a library that changed since the cache was written gets here.
    std::call_once(indexed_, [this] {
        byPath_.reserve(records_.size());
        for (const CachedProbe& cached : records_)
            byPath_.emplace(cached.Path, &cached);
    });
    const auto found = byPath_.find(fullPath);
    return found != byPath_.end() ? found->second : nullptr;
}

std::string MadeProbeCachePath()
{
    const std::string folder = CacheFolder();
    return folder.empty() ? folder : folder + std::string(FileName);
}

bool WriteProbeCache(const std::string& path, std::string_view records)
{
    if (path.empty())
        return false;
    // A name of its own, private to the user (mkostemp makes it 0600), so
    // that two writers never write into one file.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string header(Magic);
    Put(header, Version);
    const bool written = WriteAll(fd, header) && WriteAll(fd, records);
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// One thread for the writes handed over, one after another in the order
// given (engine/Worker), made at the first; it rests until the next comes.
struct LaterWrites {
    using Job = std::function<void()>;
    std::mutex Mutex;
    std::unique_ptr<Worker<Job>> Thread;

    ~LaterWrites() { Finish(); }
    // Null when no thread can be started: the write is then done at once.
    Worker<Job>* Get()
    {
        const std::lock_guard lock(Mutex);
        if (!Thread) {
            try {
                Thread = std::make_unique<Worker<Job>>(
                    Capacity, [](Job& job) { job(); }, [] { return Worker<Job>::Forever; });
            } catch (const std::system_error&) {
                return nullptr;
            }
        }
        return Thread.get();
    }
    void Finish()
    {
        const std::lock_guard lock(Mutex);
        if (Thread)
            Thread->WaitUntilAhead();
    }

    // A start's rewrite and an import's merge or two; a third waits.
    static constexpr std::size_t Capacity = 2;
};

LaterWrites& Writes()
{
    static LaterWrites writes;
    return writes;
}

}  // namespace

void WriteProbeCacheLater(std::function<void()> write)
{
    // The records it holds are large blocks, each given back to the system
    // as it is freed.
    if (Worker<LaterWrites::Job>* thread = Writes().Get())
        thread->Give(std::move(write));
    else
        write();
}

void FinishProbeCacheWrites()
{
    Writes().Finish();
}
