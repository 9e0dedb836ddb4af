// Which of a file's audio streams to play, and opening it with FFmpeg as
// both the decoder and the probe's decode check do: a multi-bitrate WMA
// holds the same music several times, and FFmpeg's own choice
// (av_find_best_stream) can be its poorest copy.
#pragma once

#include <cstdint>
#include <string>

#include "engine/FFmpegHandles.h"

// The audio stream with the highest sample rate, then the most channels,
// then the highest bit rate, among those FFmpeg has a decoder for; the first
// such on a tie. -1 when there is none; `decoder` receives its decoder.
int BestAudioStream(const AVFormatContext& format, const AVCodec** decoder);

enum class AudioStreamOpen { Opened, NotUnderstood, NoMemory };

// Opens the song read through `io` (ours, which must outlive `format`) and a
// decoder for its best audio stream, one thread, every other stream
// discarded. `name` is the song's file name, which FFmpeg's guess of the
// format goes by too; `probeBytes`, when not 0, bounds what FFmpeg reads
// looking for the format and the streams. Once opened, `format`, `codec`
// and `index` hold the format context, the decoder and the stream's index.
AudioStreamOpen OpenBestAudioStream(AVIOContext* io, const std::string& name, int64_t probeBytes,
                                    FormatContext& format, CodecContext& codec, int& index);
