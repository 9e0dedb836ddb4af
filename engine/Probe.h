// What creating a stream learns about a song file without decoding it:
// format, length and the raw ID3v1 block at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class SongBytes;

constexpr size_t Id3v1BlockSize = 128;

struct ProbeResult {
    int ErrorCode = 0;  // engine error code; 0 when the rest is valid
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint64_t LengthFrames = 0;  // sample frames at SampleRate
    bool HasId3v1 = false;
    std::array<char, Id3v1BlockSize> Id3v1{};
};

// Probes the file at `path` (UTF-8). Error 2 when it cannot be opened as a
// regular file, 41 when no decoder understands its contents, 25 when its
// sample rate is one no song has (engine/SongRate.h).
ProbeResult ProbeFile(const std::string& path);

// The same on bytes already opened: our header readers first, TagLib for
// the files they do not claim. `name` is the song's file name; its
// extension picks the reader (error 41 when nothing understands the bytes).
ProbeResult ProbeSongBytes(SongBytes& bytes, const std::string& name);

// Turns a probe that found a rate no song has into error 25, keeping only
// the ID3v1 block.
void RefuseAbsurdRate(ProbeResult& result);

// TagLib alone, ProbeSongBytes' fallback: the parser for the name's
// extension first, the contents decide when that fails.
ProbeResult ProbeWithTagLib(SongBytes& bytes, const std::string& name);
