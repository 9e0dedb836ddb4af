// How a fuzz input becomes the probe cache at start-up: the input is the
// cache file itself, after a first byte that says whether each record's
// check is made right first (odd), so that damaged lengths, paths and
// probes reach the reader behind the check too. Shared by the cache fuzzer
// and the test that replays its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the input as the cache file at `folder` (ending in '/') and checks
// what a start relies on: every record it keeps lies within the file, is
// found by its path, and reads back to the very bytes it came from; a file
// with nothing but such records after its header needs no rewrite. Returns
// the first promise broken, or the empty text.
std::string CacheFuzzInput(const uint8_t* data, size_t size, const std::string& folder);
