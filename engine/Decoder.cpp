// FFmpeg demux + decode + resample loop for one file.
#include "engine/Decoder.h"

#include <algorithm>
#include <array>

#include "engine/BestAudioStream.h"
#include "engine/Engine.h"
#include "engine/SongRate.h"

namespace {
// A run of this many undecodable packets means the rest is garbage.
constexpr int MaxErrorsInRow = 200;
// The most channels a frame may have: one input pointer each (libswresample's own bound).
constexpr int MaxInputChannels = 64;
}  // namespace

int Decoder::Open(const std::string& path, uint32_t outputRate)
{
    if (FFmpeg() == nullptr)
        return BASS_ERROR_UNKNOWN;  // an installation without FFmpeg's libraries
    outputRate_ = outputRate;
    if (!input_.Open(path))
        return BASS_ERROR_FILEOPEN;
    // No trimming of our own: libavcodec drops the encoder delay and padding
    // the container reports (an MP3's LAME/Info tag, Ogg granule positions,
    // Opus pre-skip) unless told to leave it to us, so the frames it gives
    // are the song's own and two songs join at their true ends.
    switch (OpenBestAudioStream(input_.Context(), path, 0, format_, codec_, streamIndex_)) {
    case AudioStreamOpen::Opened:
        break;
    case AudioStreamOpen::NotUnderstood:
        return BASS_ERROR_FILEFORM;
    case AudioStreamOpen::NoMemory:
        return BASS_ERROR_MEM;
    }
    frame_.reset(FFmpeg()->av_frame_alloc());
    packet_.reset(FFmpeg()->av_packet_alloc());
    if (!frame_ || !packet_)
        return BASS_ERROR_MEM;
    if (codec_->sample_rate <= 0)
        return BASS_ERROR_FILEFORM;
    if (!IsSongRate(codec_->sample_rate))
        return BASS_ERROR_FREQ;
    return BASS_OK;
}

uint32_t Decoder::SourceRate() const
{
    return codec_ ? static_cast<uint32_t>(codec_->sample_rate) : 0;
}

bool Decoder::SetUpResampler(const AVFrame& frame)
{
    if (resampler_ && frame.format == resamplerFormat_ && frame.sample_rate == resamplerRate_ &&
        frame.ch_layout.nb_channels == resamplerChannels_)
        return true;
    resampler_.reset();
    // A rate no song has (one frame of a damaged file) would make the slices
    // below as large as the ratio of the rates.
    if (frame.ch_layout.nb_channels <= 0 || frame.ch_layout.nb_channels > MaxInputChannels ||
        !IsSongRate(frame.sample_rate))
        return false;
    AVChannelLayout input{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        FFmpeg()->av_channel_layout_default(&input, frame.ch_layout.nb_channels);
    else if (FFmpeg()->av_channel_layout_copy(&input, &frame.ch_layout) < 0)
        return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    const int made = FFmpeg()->swr_alloc_set_opts2(
        &raw, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(outputRate_), &input,
        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    FFmpeg()->av_channel_layout_uninit(&input);
    resampler_.reset(raw);
    if (made < 0 || FFmpeg()->swr_init(raw) < 0) {
        resampler_.reset();
        return false;
    }
    resamplerFormat_ = frame.format;
    resamplerRate_ = frame.sample_rate;
    resamplerChannels_ = frame.ch_layout.nb_channels;
    return true;
}

void Decoder::ReadPacket()
{
    if (inputDone_) {
        draining_ = true;  // the decoder wants more, and there is none
        return;
    }
    const int read = FFmpeg()->av_read_frame(format_.get(), packet_.get());
    if (read < 0) {
        // End of file, or the file became unreadable: drain what the decoder holds.
        inputDone_ = true;
        FFmpeg()->avcodec_send_packet(codec_.get(), nullptr);
        return;
    }
    const bool ours = packet_->stream_index == streamIndex_;
    const int sent = ours ? FFmpeg()->avcodec_send_packet(codec_.get(), packet_.get()) : 0;
    FFmpeg()->av_packet_unref(packet_.get());
    if (sent < 0 && sent != AVERROR(EAGAIN) && ++errorsInRow_ > MaxErrorsInRow) {
        inputDone_ = true;
        FFmpeg()->avcodec_send_packet(codec_.get(), nullptr);
    }
}

// The decoder's next frame, taken in hand; false when it needs a packet first.
bool Decoder::TakeFrame()
{
    const int received = FFmpeg()->avcodec_receive_frame(codec_.get(), frame_.get());
    if (received == AVERROR(EAGAIN))
        return false;
    if (received == AVERROR_EOF) {
        draining_ = true;
    } else if (received < 0) {
        // A broken frame; the decoder goes on with the next packet.
        if (++errorsInRow_ > MaxErrorsInRow)
            finished_ = true;
    } else {
        errorsInRow_ = 0;
        holding_ = Hold();
        if (!holding_)
            FFmpeg()->av_frame_unref(frame_.get());
    }
    return true;
}

// Where the received frame starts to be heard; false when none of it is
// (wholly before a seek's target, or in a format the resampler refuses).
bool Decoder::Hold()
{
    const AVFrame& frame = *frame_;
    heldFrom_ = 0;
    if (skipUntil_ >= 0) {
        const AVStream* stream = format_->streams[streamIndex_];
        const int64_t timestamp = frame.best_effort_timestamp;
        if (timestamp != AV_NOPTS_VALUE) {
            const int64_t startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            const int64_t start = FFmpeg()->av_rescale_q(timestamp - startTime, stream->time_base,
                                                         AVRational{1, frame.sample_rate});
            if (start + frame.nb_samples <= skipUntil_)
                return false;  // wholly before the seek target
            heldFrom_ =
                static_cast<int>(std::clamp<int64_t>(skipUntil_ - start, 0, frame.nb_samples));
        }
        skipUntil_ = -1;
    }
    return SetUpResampler(frame);
}

// Converts the next slice of the held frame: as many of its frames as make
// about half a call's worth at the output rate.
void Decoder::ConvertHeld(std::vector<int16_t>& out)
{
    const AVFrame& frame = *frame_;
    const int64_t slice = int64_t{MostFramesPerCall / 2} * frame.sample_rate / outputRate_;
    const int count = static_cast<int>(
        std::min<int64_t>(std::max<int64_t>(slice, 1), frame.nb_samples - heldFrom_));
    if (count <= 0) {
        LetGoOfFrame();
        return;
    }
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const size_t bytesPerSample = static_cast<size_t>(FFmpeg()->av_get_bytes_per_sample(format));
    const int channels = frame.ch_layout.nb_channels;
    std::array<const uint8_t*, MaxInputChannels> input{};
    if (FFmpeg()->av_sample_fmt_is_planar(format)) {
        for (int c = 0; c < channels; ++c)
            input[c] = frame.extended_data[c] + static_cast<size_t>(heldFrom_) * bytesPerSample;
    } else {
        input[0] =
            frame.extended_data[0] + static_cast<size_t>(heldFrom_) * bytesPerSample * channels;
    }
    heldFrom_ += count;
    Resample(input.data(), count, out);
    if (heldFrom_ >= frame.nb_samples)
        LetGoOfFrame();
}

// Runs `frames` input frames through the resampler (none, with null
// `input`: its tail) and appends what comes out, at most a call's worth;
// returns the frames appended. Input it has no room for stays in it.
int Decoder::Resample(const uint8_t** input, int frames, std::vector<int16_t>& out)
{
    if (!resampler_)
        return 0;
    const int room =
        std::min(FFmpeg()->swr_get_out_samples(resampler_.get(), frames), MostFramesPerCall);
    if (room <= 0)
        return 0;
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(room) * 2);
    uint8_t* output = reinterpret_cast<uint8_t*>(out.data() + old);
    const int made = FFmpeg()->swr_convert(resampler_.get(), &output, room, input, frames);
    out.resize(old + static_cast<size_t>(std::max(made, 0)) * 2);
    return std::max(made, 0);
}

void Decoder::LetGoOfFrame()
{
    holding_ = false;
    FFmpeg()->av_frame_unref(frame_.get());
}

bool Decoder::Decode(std::vector<int16_t>& out)
{
    if (finished_ || !codec_)
        return false;
    const size_t before = out.size();
    while (out.size() == before && !finished_) {
        if (holding_)
            ConvertHeld(out);
        else if (draining_)
            // A full call's worth may leave more of the tail behind.
            finished_ = Resample(nullptr, 0, out) < MostFramesPerCall;
        else if (!TakeFrame())
            ReadPacket();
    }
    return !finished_;
}

void Decoder::Seek(uint64_t frame)
{
    if (!codec_)
        return;
    const AVStream* stream = format_->streams[streamIndex_];
    const int64_t startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t target = FFmpeg()->av_rescale_q(
        static_cast<int64_t>(frame), AVRational{1, codec_->sample_rate}, stream->time_base);
    if (FFmpeg()->av_seek_frame(format_.get(), streamIndex_, target + startTime,
                                AVSEEK_FLAG_BACKWARD) < 0 &&
        FFmpeg()->av_seek_frame(format_.get(), streamIndex_, target + startTime, AVSEEK_FLAG_ANY) <
            0)
        return;
    FFmpeg()->avcodec_flush_buffers(codec_.get());
    resampler_.reset();  // its delayed samples belong to the old place
    if (holding_)
        LetGoOfFrame();
    skipUntil_ = static_cast<int64_t>(frame);
    inputDone_ = false;
    draining_ = false;
    finished_ = false;
    errorsInRow_ = 0;
}
