// Encoder loop over libavformat/libavcodec for the compressed test songs.
#include "tests/support/EncodedFixtures.h"

#include <cmath>
#include <memory>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Frees the container on every return path of EncodeSong. The file handle is closed separately
// because avformat_free_context leaves it open, and it is still null if EncodeSong fails before
// avio_open.
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Sends one frame (or the flush request) and writes every packet that comes back.
bool EncodeAndWrite(AVCodecContext* codec, AVFormatContext* format, AVStream* stream,
                    AVFrame* frame, AVPacket* packet)
{
    // A null frame starts the flush; after that the encoder takes no more frames.
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame before it can give a packet, EOF that a
        // flush has drained it. Both end this round successfully.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // The encoder stamps packets in its own time base, while the muxer expects the stream's,
        // which may differ once the header is written.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves it blank, so the same packet can be
        // received into again.
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

// Phase of sample `index`: a steady tone, or a linear glide when SweepTo is set.
double Phase(const EncodedSong& song, int64_t index)
{
    const double t = double(index) / song.SampleRate;
    // The pitch at time t is the derivative of the phase, hence the division by 2. From 440 to 880
    // Hz over 1 s, t = 0.5 gives 220 + 55 = 275 cycles, and the pitch there is 660 Hz.
    const double glide =
        song.SweepTo > 0 ? (song.SweepTo - song.Frequency) * t * t / (2 * song.Seconds) : 0;
    return 2 * std::numbers::pi * (song.Frequency * t + glide);
}

}  // namespace

// Sets up container, encoder and stream, then feeds the tone frame by frame through
// EncodeAndWrite. Each failure returns at once with its message and the smart pointers release
// what exists so far; a partly written file may stay at the path.
std::string EncodeSong(const std::string& path, const EncodedSong& song)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(song.Encoder.c_str());
    if (!encoder)
        return "encoder " + song.Encoder + " not available";
    AVFormatContext* rawFormat = nullptr;
    if (avformat_alloc_output_context2(&rawFormat, nullptr, nullptr, path.c_str()) < 0)
        return "no container for " + path;
    std::unique_ptr<AVFormatContext, OutputCloser> format(rawFormat);
    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(encoder));
    codec->sample_rate = song.SampleRate;
    av_channel_layout_default(&codec->ch_layout, song.Channels);
    // Planar float: each channel has its own plane, which the fill loop below relies on. An
    // encoder that doesn't take this format fails to open.
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->bit_rate = song.BitRate;
    codec->time_base = AVRational{1, song.SampleRate};
    // Some containers keep the codec's headers once at the front instead of in the packets. The
    // flag only works if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return "cannot open encoder " + song.Encoder;
    AVStream* stream = avformat_new_stream(format.get(), nullptr);
    // Copied after opening the encoder, because opening fills in values such as the frame size and
    // the extra header data.
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return "cannot add stream";
    // Only a request: avformat_write_header may choose another time base.
    stream->time_base = codec->time_base;
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path;
    if (avformat_write_header(format.get(), nullptr) < 0)
        return "cannot write header";

    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    // A frame size of 0 means the encoder accepts any length, so 1024 is used.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    const auto total = static_cast<int64_t>(std::lround(song.Seconds * song.SampleRate));
    for (int64_t done = 0; done < total; done += frameSize) {
        // Drops the previous buffer, which the encoder may still hold a reference to, and resets
        // the fields, so all of them are set again in each round.
        av_frame_unref(frame.get());
        // Encoders without a short last frame get it filled up with silence.
        const bool shortLast = encoder->capabilities &
                               (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // With 44100 samples and a frame size of 1152, the 39th frame starts at 43776 and has 324
        // samples left; it is either cut to 324 or kept at 1152.
        frame->nb_samples =
            shortLast ? static_cast<int>(std::min<int64_t>(frameSize, total - done)) : frameSize;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = song.SampleRate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return "out of memory";
        for (int c = 0; c < song.Channels; ++c) {
            auto* samples = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[i] =
                    done + i >= total
                        ? 0.0f
                        : static_cast<float>(song.Amplitude * std::sin(Phase(song, done + i)));
        }
        // Counted in samples, which matches the codec's time base of 1 / SampleRate.
        frame->pts = done;
        if (!EncodeAndWrite(codec.get(), format.get(), stream, frame.get(), packet.get()))
            return "encoding failed";
    }
    // Encoders hold back some samples, so the last packets come out only on this flush, which must
    // happen before the trailer is written.
    if (!EncodeAndWrite(codec.get(), format.get(), stream, nullptr, packet.get()))
        return "flushing failed";
    if (av_write_trailer(format.get()) < 0)
        return "cannot write trailer";
    return {};
}
