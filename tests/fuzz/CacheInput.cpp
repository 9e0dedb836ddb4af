#include "tests/fuzz/CacheInput.h"

#include "store/ProbeCache.h"
#include "store/ProbeCacheRewrite.h"
#include "tests/support/TempFolder.h"

std::string CacheFuzzInput(const uint8_t* data, size_t size, const std::string& folder)
{
    const std::string path = folder + "song-probes";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(path, bytes);
    const ProbeCacheFile cache(path);
    std::size_t recordBytes = 0;
    for (std::size_t i = 0; i < cache.Size(); ++i) {
        const CachedProbe& record = cache.All()[i];
        recordBytes += record.Record.size();
        if (record.Path.empty() || record.Record.find(record.Path) == std::string_view::npos)
            return "a record's path is not within it";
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
    ProbeCacheRewrite rewrite(cache);
    for (const CachedProbe& record : cache.All())
        rewrite.KeepCached(record);
    if (rewrite.Changed() != !cache.Whole())
        return "a cache kept whole is written again, or a damaged one is not";
    return {};
}
