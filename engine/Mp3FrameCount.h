// Counting the frames of an MPEG audio stream, for the files whose headers
// cannot say how long they play: a variable bitrate without a Xing or VBRI
// header, a file cut short, files joined end to end.
#pragma once

#include <cstdint>

#include "engine/Mp3Frame.h"
#include "engine/SongBytes.h"

// Audio longer than this is not counted: its length is estimated instead,
// so that no probe reads more than this much of a file.
constexpr uint64_t Mp3CountLimitBytes = uint64_t(64) << 20;

// The frames of `stream`'s kind in [begin, end) of `bytes`, read in large
// blocks. ID3v2 tags and ID3v1 blocks between the frames are stepped over,
// as are bytes that are no frame: the count picks up again at the next run
// of frames (see StartsMp3Chain). A last frame cut off by `end` counts, as
// the decoder plays what it holds.
uint64_t CountMp3Frames(SongBytes& bytes, uint64_t begin, uint64_t end, const Mp3Frame& stream);
