// How many probes needed more than the header readers' few reads: a walk
// over a chained Ogg's pages, or FFmpeg decoding the first packets. Both
// should be rare; the benchmarks print these to show how rare.
#pragma once

#include <atomic>
#include <cstdint>

struct ProbeCounters {
    std::atomic<uint64_t> ChainWalks{0};
    std::atomic<uint64_t> DecodeChecks{0};
};

inline ProbeCounters& ProbeCounts()
{
    static ProbeCounters counters;
    return counters;
}
