// The probes of the songs an import adds to the library (a folder scan, a
// dropped file), merged into the probe cache when the import ends, so that
// the next start does not probe every freshly imported file again. Only
// probes whose stamp the import has just checked are kept; the rest cost
// the next start a probe, nothing more.
#pragma once

#include <string>
#include <string_view>

#include "engine/ProbeAhead.h"

class ImportedProbes {
public:
    ImportedProbes() = default;
    // Merges what was kept (Merge).
    ~ImportedProbes();
    ImportedProbes(const ImportedProbes&) = delete;
    ImportedProbes& operator=(const ImportedProbes&) = delete;

    // The song at `folder` + `name` was added with this probe; nothing when
    // the file was not probed.
    void Add(std::string_view folder, std::string_view name, const ProbedFile& probed);

    // Writes the cache again, on another thread (WriteProbeCacheLater): its
    // records for other files, then these, which replace any older ones of
    // the same files.
    void Merge();

private:
    std::string records_;
    std::string path_;  // Add's
};
