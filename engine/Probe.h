// What creating a stream learns about a song file without decoding it:
// format, length and the raw ID3v1 block at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace TagLib { class IOStream; }

constexpr size_t Id3v1BlockSize = 128;

struct ProbeResult {
    int ErrorCode = 0;            // engine error code; 0 when the rest is valid
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint64_t LengthFrames = 0;    // sample frames at SampleRate
    bool HasId3v1 = false;
    std::array<char, Id3v1BlockSize> Id3v1{};
};

// Probes the file at `path` (UTF-8). Error 2 when it cannot be opened as a
// regular file, 41 when no decoder understands its contents.
ProbeResult ProbeFile(const std::string& path);

// Probes an already open stream with TagLib alone; `extension` (lower case,
// no dot) picks the parser first, the contents decide when it is unknown.
// ProbeFile's fallback for files our own header readers do not claim.
ProbeResult ProbeStream(TagLib::IOStream& stream, const std::string& extension);

// Lower-case extension of `path` without the dot; empty when it has none.
std::string FileExtension(const std::string& path);
