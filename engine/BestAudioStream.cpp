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
        if (best < 0 || rank > bestRank) {
            best = static_cast<int>(i);
            bestRank = rank;
            *decoder = codec;
        }
    }
    return best;
}
