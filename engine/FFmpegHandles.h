// RAII owners for the FFmpeg objects the decoder uses (which exist only
// once FFmpeg() has loaded).
#pragma once

#include <memory>

#include "engine/FFmpegLibrary.h"

// Deleters for the unique_ptr aliases below: each frees through the FFmpeg() table, so the library
// must still be loaded when an owner lets go. An empty owner never calls its deleter.
struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { FFmpeg()->avformat_close_input(&context); }
};
struct CodecContextFreer {
    // FFmpeg takes the pointer's address and nulls it; here that clears only the by-value
    // parameter.
    void operator()(AVCodecContext* context) const { FFmpeg()->avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { FFmpeg()->av_frame_free(&frame); }
};
struct PacketFreer {
    // Drops the packet's data reference too, so no separate unref is needed first.
    void operator()(AVPacket* packet) const { FFmpeg()->av_packet_free(&packet); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { FFmpeg()->swr_free(&context); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
