/*
 * Ranks a file's decodable audio streams and readies a decoder for the winner. Opening goes from
 * the caller's I/O to a demuxer, then to stream details, the ranking and the decoder; a failing
 * step ends the call, and whatever `format` and `codec` already hold stays theirs to free.
 */
#include "engine/BestAudioStream.h"

#include <tuple>

int BestAudioStream(const AVFormatContext& format, const AVCodec** decoder)
{
    int best = -1;
    std::tuple<int, int, int64_t> bestRank{};
    *decoder = nullptr;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters& stream = *format.streams[i]->codecpar;
        if (stream.codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const AVCodec* codec = FFmpeg()->avcodec_find_decoder(stream.codec_id);
        if (codec == nullptr)
            continue;
        const std::tuple<int, int, int64_t> rank{stream.sample_rate, stream.ch_layout.nb_channels,
                                                 stream.bit_rate};
        // Tuples compare left to right: 48000 Hz mono beats 44100 Hz stereo at any bit rate. `best
        // < 0` lets in a first stream whose rank is all zeros.
        if (best < 0 || rank > bestRank) {
            best = static_cast<int>(i);
            bestRank = rank;
            *decoder = codec;
        }
    }
    return best;
}

AudioStreamOpen OpenBestAudioStream(AVIOContext* io, const std::string& name, int64_t probeBytes,
                                    FormatContext& format, CodecContext& codec, int& index)
{
    // Damaged songs are ordinary here; FFmpeg's complaints would only clutter stderr.
    FFmpeg()->av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* raw = FFmpeg()->avformat_alloc_context();
    if (raw == nullptr)
        return AudioStreamOpen::NoMemory;
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (probeBytes > 0) {
        // The first limit bounds guessing the format, the second reading for stream details.
        raw->format_probesize = probeBytes;
        raw->probesize = probeBytes;
    }
    // On failure FFmpeg frees the context, not our I/O.
    if (FFmpeg()->avformat_open_input(&raw, name.c_str(), nullptr, nullptr) < 0)
        return AudioStreamOpen::NotUnderstood;
    // Owned only from here: after a failed open, `raw` is already freed.
    format.reset(raw);
    // Must precede the ranking, as some formats reveal rate and channels only in their packets.
    if (FFmpeg()->avformat_find_stream_info(raw, nullptr) < 0)
        return AudioStreamOpen::NotUnderstood;
    const AVCodec* decoder = nullptr;
    index = BestAudioStream(*raw, &decoder);
    if (index < 0)
        return AudioStreamOpen::NotUnderstood;
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != index)
            raw->streams[i]->discard = AVDISCARD_ALL;
    codec.reset(FFmpeg()->avcodec_alloc_context3(decoder));
    if (!codec)
        return AudioStreamOpen::NoMemory;
    if (FFmpeg()->avcodec_parameters_to_context(codec.get(), raw->streams[index]->codecpar) < 0)
        return AudioStreamOpen::NotUnderstood;
    // Takes effect only if set before avcodec_open2.
    codec->thread_count = 1;
    if (FFmpeg()->avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return AudioStreamOpen::NotUnderstood;
    return AudioStreamOpen::Opened;
}
