// The probe cache as a load of the library leaves it: the records of the
// load's songs, in the load's order, so that the next start finds each
// song's record at its own row. Written only when it differs from the file
// the load read: a start that changed nothing writes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/ProbeCache.h"

class ProbeCacheRewrite {
public:
    // `old` is the file read at the start of the load; it must outlast this.
    explicit ProbeCacheRewrite(const ProbeCacheFile& old);

    // A record of the old file, kept as it is.
    void KeepCached(const CachedProbe& cached);
    // A song probed afresh.
    void KeepProbed(std::string_view fullPath, const FileStamp& stamp, const ProbeResult& probe);
    // Forgets the song kept last: it left the library.
    void DropLast();

    // Whether the cache kept differs from the old file.
    bool Changed() const;
    // Writes it when it changed, on another thread (WriteProbeCacheLater);
    // what was kept goes with it.
    void Write();

private:
    void Keep(std::string_view record);
    // From now on the records are copied: what was kept in place so far first.
    void StopKeepingInPlace();

    const std::string_view old_;
    const bool oldWhole_;
    // While every record kept is the old file's next one, nothing is copied:
    // this many of its bytes are kept as they are.
    std::size_t inPlace_ = 0;
    bool copying_ = false;
    std::string next_;     // once copying
    std::size_t last_ = 0;  // the length of the record kept last
};
