// How a fuzz input becomes a folder tree on disk dropped on the library: the
// input is a recipe of steps (tests/fuzz/ScanRecipe.h: make a song file, make
// a folder and go in, go back up, make a link), and the names come from the
// input's bytes: invalid UTF-8, blanks, dots, control characters, names of
// 255 bytes. The test that replays the scan's kept inputs drops each so; the
// fuzzer walks the same trees in memory (tests/fuzz/ScanWalkInput.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Builds the tree, drops it on the library, then checks what a user relies
// on: every listed song is a file that exists, the view shows the list, a
// second drop of the same tree adds nothing, and the next start shows the
// same songs. Returns the first promise broken, or the empty text.
std::string ScanFuzzInput(const uint8_t* data, size_t size);
