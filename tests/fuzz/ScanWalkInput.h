// How a fuzz input becomes a folder tree the scan walks, held in memory: the
// recipe of tests/fuzz/ScanRecipe.h, with no disk, window or database, so
// that thousands of trees are walked a second. The walk is the scan's own
// (SongFileWalk, fed each folder's listing), and so is the choice made for
// each song file (ChooseForSongFile). The drop of a real tree, through the
// database and the next start, is ScanFuzzInput's (tests/fuzz/ScanInput.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Builds the tree, drops it on a list twice, and checks what a user relies
// on: every song the walk hands over is a file with a song extension, each
// folder's songs come in byte order, every song added has a path that can
// be stored and opened again and a name no other song has, and a second
// drop adds nothing and leaves out the same files. Returns the first
// promise broken, or the empty text.
std::string ScanWalkFuzzInput(const uint8_t* data, size_t size);
