// FFmpeg over a song's bytes through a read budget: open, pick the stream
// the decoder would play, and decode until a few frames come out.
#include "engine/DecodeCheck.h"

#include <algorithm>

#include "engine/BestAudioStream.h"
#include "engine/FFmpegHandles.h"

namespace {
constexpr int CheckBufferBytes = 32768;
// Enough for the head of any song (a large ID3v2 tag, an ASF header with
// pictures) and its first packets; FFmpeg's probing never reads the whole
// of a large file that is not what its name says.
constexpr uint64_t ReadBudget = uint64_t(2) << 20;
// What FFmpeg may look through for the format and the streams: it would
// look through a megabyte of a file of noise (30 ms), where a song's first
// frames are found in a few kilobytes.
constexpr int64_t ProbeBytes = 256 << 10;
// Packets read, of every stream, before a file counts as undecodable, and
// the frames that vouch for it before then.
constexpr int MostPackets = 64;
constexpr int EnoughFrames = 8;

// FFmpeg's reads and seeks over SongBytes, which stop at the budget.
class BudgetedInput {
public:
    explicit BudgetedInput(SongBytes& bytes) : bytes_(bytes) {}
    ~BudgetedInput()
    {
        if (context_ != nullptr) {
            FFmpeg()->av_freep(&context_->buffer);
            FFmpeg()->avio_context_free(&context_);
        }
    }
    BudgetedInput(const BudgetedInput&) = delete;
    BudgetedInput& operator=(const BudgetedInput&) = delete;

    AVIOContext* Open()
    {
        auto* buffer = static_cast<unsigned char*>(FFmpeg()->av_malloc(CheckBufferBytes));
        if (buffer == nullptr)
            return nullptr;
        context_ =
            FFmpeg()->avio_alloc_context(buffer, CheckBufferBytes, 0, this, &Read, nullptr, &Seek);
        if (context_ == nullptr)
            FFmpeg()->av_free(buffer);
        return context_;
    }

private:
    static int Read(void* opaque, uint8_t* out, int size)
    {
        auto& self = *static_cast<BudgetedInput*>(opaque);
        const uint64_t left = self.bytes_.Size() - std::min(self.position_, self.bytes_.Size());
        const uint64_t count =
            std::min({uint64_t(size), left, ReadBudget - std::min(self.read_, ReadBudget)});
        if (count == 0 || !self.bytes_.ReadAt(self.position_, out, static_cast<size_t>(count)))
            return AVERROR_EOF;
        self.position_ += count;
        self.read_ += count;
        return static_cast<int>(count);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto& self = *static_cast<BudgetedInput*>(opaque);
        const auto size = static_cast<int64_t>(self.bytes_.Size());
        if (whence & AVSEEK_SIZE)
            return size;
        int64_t target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            target += static_cast<int64_t>(self.position_);
            break;
        case SEEK_END:
            target += size;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        self.position_ = static_cast<uint64_t>(target);
        return target;
    }

    SongBytes& bytes_;
    AVIOContext* context_ = nullptr;
    uint64_t position_ = 0;
    uint64_t read_ = 0;
};

// Decodes packets of stream `index` until enough frames with samples came
// out. FFmpeg finds frame headers in random bytes too, and now and then
// decodes one of them: a file plays when it gives more frames than errors.
bool DecodesFrames(AVFormatContext& format, AVCodecContext& codec, int index)
{
    Packet packet(FFmpeg()->av_packet_alloc());
    Frame frame(FFmpeg()->av_frame_alloc());
    if (!packet || !frame)
        return false;
    int frames = 0, errors = 0;
    const auto failed = [](int code) { return code < 0 && code != AVERROR(EAGAIN); };
    bool ended = false;
    for (int packets = 0; packets < MostPackets && frames < EnoughFrames && !ended;) {
        if (FFmpeg()->av_read_frame(&format, packet.get()) < 0) {
            ended = true;
            FFmpeg()->avcodec_send_packet(&codec, nullptr);  // what the decoder holds
        } else {
            ++packets;
            if (packet->stream_index == index &&
                failed(FFmpeg()->avcodec_send_packet(&codec, packet.get())))
                ++errors;
            FFmpeg()->av_packet_unref(packet.get());
        }
        for (;;) {
            const int received = FFmpeg()->avcodec_receive_frame(&codec, frame.get());
            if (received < 0) {
                errors += failed(received) && received != AVERROR_EOF;
                break;
            }
            frames += frame->nb_samples > 0;
            FFmpeg()->av_frame_unref(frame.get());
        }
    }
    return frames >= EnoughFrames || (frames > 0 && frames > errors);
}
}  // namespace

bool DecodesFirstPackets(SongBytes& bytes, const std::string& name)
{
    if (FFmpeg() == nullptr)
        return true;
    BudgetedInput input(bytes);  // outlives the format context, which reads through it
    AVIOContext* io = input.Open();
    if (io == nullptr)
        return false;
    FormatContext format;
    CodecContext codec;
    int index = -1;
    if (OpenBestAudioStream(io, name, ProbeBytes, format, codec, index) != AudioStreamOpen::Opened)
        return false;
    return DecodesFrames(*format, *codec, index);
}
