// FFmpeg, bound when the first song is decoded rather than when the program
// starts: its libraries bring well over a hundred others with them, and
// mapping and relocating those would cost every start a tenth of a second
// before the splash could show. Only the decoder calls FFmpeg, and only
// through here.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

// Every FFmpeg function the decoder, its file input and the probe's decode
// check call, with the library each lives in.
#define TORNALUX_FFMPEG_FUNCTIONS(F)          \
    F(avutil, av_log_set_level)               \
    F(avutil, av_malloc)                      \
    F(avutil, av_max_alloc)                   \
    F(avutil, av_free)                        \
    F(avutil, av_freep)                       \
    F(avutil, av_frame_alloc)                 \
    F(avutil, av_frame_free)                  \
    F(avutil, av_frame_unref)                 \
    F(avutil, av_rescale_q)                   \
    F(avutil, av_get_bytes_per_sample)        \
    F(avutil, av_sample_fmt_is_planar)        \
    F(avutil, av_channel_layout_default)      \
    F(avutil, av_channel_layout_copy)         \
    F(avutil, av_channel_layout_uninit)       \
    F(swresample, swr_alloc_set_opts2)        \
    F(swresample, swr_init)                   \
    F(swresample, swr_free)                   \
    F(swresample, swr_get_out_samples)        \
    F(swresample, swr_convert)                \
    F(avcodec, avcodec_find_decoder)          \
    F(avcodec, avcodec_alloc_context3)        \
    F(avcodec, avcodec_free_context)          \
    F(avcodec, avcodec_parameters_to_context) \
    F(avcodec, avcodec_open2)                 \
    F(avcodec, avcodec_send_packet)           \
    F(avcodec, avcodec_receive_frame)         \
    F(avcodec, avcodec_flush_buffers)         \
    F(avcodec, av_packet_alloc)               \
    F(avcodec, av_packet_free)                \
    F(avcodec, av_packet_unref)               \
    F(avformat, avio_alloc_context)           \
    F(avformat, avio_context_free)            \
    F(avformat, avformat_alloc_context)       \
    F(avformat, avformat_open_input)          \
    F(avformat, avformat_find_stream_info)    \
    F(avformat, avformat_close_input)         \
    F(avformat, av_read_frame)                \
    F(avformat, av_seek_frame)

struct FFmpegLibrary {
#define TORNALUX_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    TORNALUX_FFMPEG_FUNCTIONS(TORNALUX_FFMPEG_POINTER)
#undef TORNALUX_FFMPEG_POINTER
};

// The functions, loaded on the first call from any thread and kept for the
// rest of the run; nullptr when a library or a function cannot be found.
const FFmpegLibrary* FFmpeg();
