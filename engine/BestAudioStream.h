// Which of a file's audio streams to play: a multi-bitrate WMA holds the
// same music several times, and FFmpeg's own choice (av_find_best_stream)
// can be its poorest copy.
#pragma once

#include "engine/FFmpegLibrary.h"

// The audio stream with the highest sample rate, then the most channels,
// then the highest bit rate, among those FFmpeg has a decoder for; the first
// such on a tie. -1 when there is none; `decoder` receives its decoder.
int BestAudioStream(const AVFormatContext& format, const AVCodec** decoder);
