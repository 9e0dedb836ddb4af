// The sample rates a song may have. A header outside them is damaged or
// hostile (a WAV that says 1 Hz): resampled to the output rate, each of its
// frames would take memory out of all proportion to the file. Real songs at
// 5,512, 6,000 or 8,000 Hz are well inside.
#pragma once

#include <cstdint>

constexpr uint32_t LowestSongRate = 1000;
constexpr uint32_t HighestSongRate = 768000;

constexpr bool IsSongRate(int64_t rate)
{
    return rate >= LowestSongRate && rate <= HighestSongRate;
}
