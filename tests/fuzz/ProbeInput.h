// How a fuzz input becomes a probe: the first byte picks the extension the
// file would carry, the rest is the file. Shared by the fuzzer and the
// regression test that replays its findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Probe.h"
#include "engine/SongBytes.h"

inline ProbeResult ProbeFuzzInput(const uint8_t* data, size_t size)
{
    static const char* const names[] = {"song.mp3", "song.ogg",  "song.wma",
                                        "song.wav", "song.flac", "song"};
    if (size == 0)
        return {};
    // The same path a file on disk takes: our header readers, then TagLib.
    MemorySongBytes bytes(data + 1, size - 1);
    return ProbeSongBytes(bytes, names[data[0] % (sizeof(names) / sizeof(names[0]))]);
}
