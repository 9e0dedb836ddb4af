// How a fuzz input becomes a song file played through the engine: the first
// byte picks the extension, the second where to seek once on the way (0:
// never), the rest is the file. Shared by the decode fuzzer and the test that
// replays its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bound of one play, in seconds of output.
constexpr uint32_t MaxDecodeSeconds = 5;

// Writes the file into `folder` (ending in '/'), plays it on a fresh engine
// over the manual output from its start to its end or the bound, and checks
// what the position bar relies on: the position stays within the length and
// only moves forward (but for the seek). Returns the first promise broken,
// or the empty text. The file is removed afterwards.
std::string DecodeFuzzInput(const uint8_t* data, size_t size, const std::string& folder);
