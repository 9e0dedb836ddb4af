// A stream while it sounds: the ring the decoder thread fills and the mixer
// drains, the attributes the mixer applies, its levels and its position.
//
// Threads: the engine (caller) thread creates it, takes its level and
// changes Paused, Volume, Pan and SeekRequest; the decoder thread owns
// Source, fills Ring, sets Primed and corrects the length; the output
// thread reads Ring and updates FramesPlayed, levels, Ended and Joined.
// Follower changes hands under the output's lock only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/RingBuffer.h"

class Decoder;

constexpr int64_t NoSeek = -1;

class Voice {
public:
    Voice(const std::string& path, uint32_t sourceRate, uint32_t bytesPerFrame,
          uint64_t lengthBytes, uint64_t startBytes, uint32_t outputRate, float volume, float pan);
    ~Voice();

    // Byte position in the stream's own format of what the output has sent.
    uint64_t PositionBytes() const;
    // The stream's length: the probe's at first, never less than what the
    // decoder has delivered, and exactly that once the decoder reached the
    // end of the file. A file can hold more or less than its headers say.
    uint64_t LengthBytes() const { return lengthBytes_.load(std::memory_order_acquire); }
    // Decoder thread: `frames` more frames (at the output rate) went into the ring.
    void NoteDecoded(size_t frames);
    // Decoder thread: the file has no more frames; the length becomes what was delivered.
    void NoteDecodeEnd();
    // Decoder thread: decoding starts afresh at BaseBytes.
    void RestartDecodedCount() { framesDecoded_ = 0; }
    // Engine thread: peak of everything sent since the last call, which
    // starts a new span (left low 16 bits, right high 16 bits); the last
    // answer again when nothing went out meanwhile.
    uint32_t TakeLevel();
    // Output thread: records that `frames` frames went out with the given peaks.
    void NoteSent(size_t frames, uint32_t peakLeft, uint32_t peakRight);
    // Whether the decoder has nothing more and everything went out.
    bool Drained() const
    {
        return DecodeFinished.load(std::memory_order_acquire) && Ring.Readable() == 0;
    }

    const std::string Path;
    const uint32_t SourceRate;
    const uint32_t BytesPerFrame;
    const uint32_t OutputRate;

    RingBuffer Ring;
    std::atomic<bool> Paused{false};
    std::atomic<bool> DecodeFinished{false};  // decoder delivered its last frame (or failed)
    std::atomic<bool> Ended{false};           // output sent the last frame
    // The first ringful is decoded (or the whole song): the mixer may start
    // it. Until then (or until its file failed to open) it waits silent.
    std::atomic<bool> Primed{false};
    bool Waiting() const
    {
        return !Primed.load(std::memory_order_acquire) &&
               !DecodeFinished.load(std::memory_order_acquire);
    }
    // Started by the mixer right after its leader's last frame.
    std::atomic<bool> Joined{false};
    std::atomic<float> Volume;
    std::atomic<float> Pan;
    std::atomic<int64_t> SeekRequest{NoSeek};  // byte position asked by the caller
    std::atomic<uint64_t> BaseBytes;           // position where FramesPlayed began
    std::atomic<uint64_t> FramesPlayed{0};     // output frames sent since BaseBytes

    // The voice that starts at the frame after this one's last, once it is
    // primed; the mixer then puts it in this one's place.
    std::shared_ptr<Voice> Follower;

    // Decoder thread only.
    std::unique_ptr<Decoder> Source;
    bool SourceTried = false;
    bool SourceOpened = false;
    std::vector<int16_t> Pending;  // decoded frames not yet in Ring
    size_t PendingFrom = 0;        // first pending sample not yet written

private:
    // Where the frames delivered since BaseBytes end, in the stream's bytes.
    uint64_t DecodedEndBytes() const;

    std::atomic<uint64_t> lengthBytes_;  // written by the decoder thread only
    uint64_t framesDecoded_ = 0;         // decoder thread only: output frames since BaseBytes
    // Packed like TakeLevel's answer, plus SentBit once frames went out;
    // raised by the output thread, emptied by the reader, so no burst
    // between two readings goes unseen.
    static constexpr uint64_t SentBit = uint64_t{1} << 32;
    std::atomic<uint64_t> peaks_{0};
    uint32_t lastLevel_ = 0;  // engine thread only
};
