// Decodes one song file with FFmpeg into the output format: interleaved
// stereo 16-bit at the output rate (libswresample converts). Used by the
// decoder thread only; one instance holds the file open while it lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FFmpegHandles.h"
#include "engine/FileInput.h"

class Decoder {
public:
    // The most frames one Decode call appends. A decoded frame is resampled
    // a slice at a time, so that what a frame of a low-rate file becomes at a
    // high output rate never comes out, nor is held, whole.
    static constexpr int MostFramesPerCall = 16384;

    // Returns an engine error code: 0, 2 (cannot open), 41 (not understood),
    // 25 (a sample rate no song has).
    int Open(const std::string& path, uint32_t outputRate);
    // Appends the next decoded frames (usually one packet's worth, at most
    // MostFramesPerCall) to `out`. Returns false once the song is over and
    // its tail has been delivered.
    bool Decode(std::vector<int16_t>& out);
    // Continues from source sample frame `frame`: the next frames start
    // there, to the sample when the container gives timestamps.
    void Seek(uint64_t frame);

    uint32_t SourceRate() const;

private:
    bool SetUpResampler(const AVFrame& frame);
    void ReadPacket();
    bool TakeFrame();
    bool Hold();
    void ConvertHeld(std::vector<int16_t>& out);
    int Resample(const uint8_t** input, int frames, std::vector<int16_t>& out);
    void LetGoOfFrame();

    FileInput input_;  // outlives format_, which reads through it
    FormatContext format_;
    CodecContext codec_;
    Frame frame_;
    Packet packet_;
    Resampler resampler_;
    int streamIndex_ = -1;
    uint32_t outputRate_ = 0;
    // What the resampler was set up for.
    int resamplerFormat_ = -1, resamplerRate_ = 0, resamplerChannels_ = 0;
    int64_t skipUntil_ = -1;  // source frame to drop up to after a seek
    bool holding_ = false;    // frame_ has frames from heldFrom_ on still to convert
    int heldFrom_ = 0;
    bool inputDone_ = false;  // demuxer has nothing more; decoder drained
    bool draining_ = false;   // decoder done: the resampler's tail comes out
    bool finished_ = false;
    int errorsInRow_ = 0;
};
