// An import's probes, merged into the cache file in one rewrite at its end.
#include "store/ImportedProbes.h"

#include <unordered_set>

#include "store/ProbeCache.h"

ImportedProbes::~ImportedProbes()
{
    Merge();
}

void ImportedProbes::Add(std::string_view folder, std::string_view name, const ProbedFile& probed)
{
    if (!probed.Probed)
        return;
    // A member rather than a local, so its storage is reused from song to song.
    path_.assign(folder).append(name);
    AppendProbeRecord(records_, path_, ContentsStampOf(probed.Stamp), probed.Result);
}

void ImportedProbes::Merge()
{
    if (records_.empty())
        return;
    // The path is formed here, on the calling thread; the records move into the task, which may
    // outlive this object.
    WriteProbeCacheLater([path = MadeProbeCachePath(), records = std::move(records_)] {
        const ProbeCacheFile old(path);
        if (old.Size() == 0) {
            WriteProbeCache(path, records);
            return;
        }
        // The set holds views, so `records` must stay unchanged while it is in use.
        std::unordered_set<std::string_view> paths;
        for (const CachedProbe& record : CheckedRecords(records))
            paths.insert(record.Path);
        std::string merged;
        merged.reserve(old.Records().size() + records.size());
        for (const CachedProbe& record : old.All())
            if (!paths.contains(record.Path))
                merged.append(record.Record);
        merged.append(records);
        WriteProbeCache(path, merged);
    });
    // A moved-from string has no promised content; cleared, it makes the destructor's Merge after
    // an explicit one do nothing.
    records_.clear();
}
