// How a fuzz input becomes the library database at start-up: the input is
// the database file itself. Its rows may name the songs of a small fixed
// tree by relative paths ("songs/a.wav", "songs/empty.mp3", "songs/dir.ogg",
// "songs/junk.wma"; "gone/" is a folder that does not exist), so that every
// rule of the load meets real files. Shared by the load fuzzer and the test
// that replays its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the fixed tree in `folder` (ending in '/'); the caller makes
// `folder` the working directory while inputs run.
void MakeLoadFuzzSongs(const std::string& folder);

// Loads the library from the input, then checks what a user relies on:
// the view shows the list, every shown song is a non-empty file, no load
// shows a box twice, and a second start shows the same songs again (nothing
// that was shown is lost) and leaves a file found damaged as it was.
// Returns the first promise broken, or the empty text.
std::string LoadFuzzInput(const uint8_t* data, size_t size);
