// The last word on a song file that our header readers would not vouch
// for: whether FFmpeg, which plays it, can decode any of it at all. A
// file's headers can look right (TagLib finds "frames" in random bytes, a
// damaged WMA header still holds a length) while nothing in it plays.
#pragma once

#include <string>

#include "engine/SongBytes.h"

// True when FFmpeg opens `bytes` as the decoder would (`name` for its guess
// by extension), finds the stream the decoder would play and decodes its
// first packets: a few frames, or more frames than errors before the
// packets run out. Reads at most about two megabytes of the file. True too
// when FFmpeg's libraries are missing: then nothing can tell.
bool DecodesFirstPackets(SongBytes& bytes, const std::string& name);
