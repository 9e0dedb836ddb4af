/*
 * Writes the input behind its first byte to disk, opens it as a probe cache and holds the cache
 * against itself. Records are looked up, encoded again and compared byte for byte, then measured
 * together, parsed once more and offered to a rewrite. The first mismatch ends the run with its
 * text.
 */
#include "tests/fuzz/CacheInput.h"

#include <zlib.h>

#include <cstring>

#include "store/ProbeCache.h"
#include "store/ProbeCacheRewrite.h"
#include "tests/support/TempFolder.h"

namespace {

// Sets the CRC-32 that closes each record (store/ProbeCache.cpp) to that of
// its bytes, record after record as their length fields lead.
void MakeChecksRight(std::string& bytes)
{
    // A record is a 4-byte length, then that many bytes, the last 4 being the check. A length of
    // 10 at offset 12 ends the record at 26; the CRC of bytes 12 to 21 goes to 22.
    constexpr std::size_t HeaderSize = 12, CheckSize = 4;
    std::size_t at = HeaderSize;
    while (at + 4 <= bytes.size()) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at, sizeof length);
        const std::size_t end = at + 4 + std::size_t{length};
        // Under 4 there is no room for the check; either way the next record's start is unknown,
        // so the rest stays as it came.
        if (length < CheckSize || end > bytes.size())
            return;
        const auto* record = reinterpret_cast<const Bytef*>(bytes.data() + at);
        const uint32_t check = static_cast<uint32_t>(
            ::crc32(0, record, static_cast<uInt>(end - CheckSize - at)));
        std::memcpy(bytes.data() + end - CheckSize, &check, CheckSize);
        at = end;
    }
}

}  // namespace

std::string CacheFuzzInput(const uint8_t* data, size_t size, const std::string& folder)
{
    if (size == 0)
        return {};
    const std::string path = folder + "song-probes";
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0)
        MakeChecksRight(bytes);
    size = bytes.size();
    WriteFile(path, bytes);
    const ProbeCacheFile cache(path);
    std::size_t recordBytes = 0;
    for (std::size_t i = 0; i < cache.Size(); ++i) {
        const CachedProbe& record = cache.All()[i];
        recordBytes += record.Record.size();
        if (record.Path.empty() || record.Record.find(record.Path) == std::string_view::npos)
            return "a record's path is not within it";
        // Given an index past the last record, a record of equal path will do; given its own
        // index, it must be this very one.
        const CachedProbe* found = cache.Find(cache.Size(), record.Path);
        if (found == nullptr || found->Path != record.Path || cache.Find(i, record.Path) != &record)
            return "a record is not found by its path";
        std::string again;
        AppendProbeRecord(again, record.Path, record.Stamp(), record.Probe());
        if (again != record.Record)
            return "a record does not read back to its bytes";
        const ProbeResult probe = record.Probe();
        if (probe.ErrorCode == 0 && (probe.SampleRate == 0 || probe.Channels == 0))
            return "a record of a sound without a rate or channels is kept";
    }
    if (cache.Records().size() != recordBytes || recordBytes > size)
        return "the records are not the file's";
    if (CheckedRecords(cache.Records()).size() != cache.Size())
        return "the records do not check again";
    // Each kept record is offered back unchanged, so damage in the file is the one reason left to
    // write it again.
    ProbeCacheRewrite rewrite(cache);
    for (const CachedProbe& record : cache.All())
        rewrite.KeepCached(record);
    if (rewrite.Changed() != !cache.Whole())
        return "a cache kept whole is written again, or a damaged one is not";
    return {};
}
