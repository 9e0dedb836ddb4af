// Loads the four FFmpeg libraries of the versions the program was built
// against, by their sonames, and looks up each function once.
#include "engine/FFmpegLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace {

// No block that decoding a song needs comes near this (packets of a few
// hundred KB, a cover picture of a few MB), while a damaged header can make
// a demuxer ask for gigabytes (a Musepack frame count asked for 1.8 GB).
constexpr size_t LargestFFmpegBlock = size_t(48) << 20;

#define TORNALUX_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

std::unique_ptr<FFmpegLibrary> Load()
{
    // Never closed: the handles live as long as the process.
    void* avutil =
        ::dlopen(TORNALUX_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* swresample =
        ::dlopen(TORNALUX_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* avcodec =
        ::dlopen(TORNALUX_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* avformat =
        ::dlopen(TORNALUX_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (avutil == nullptr || swresample == nullptr || avcodec == nullptr || avformat == nullptr)
        return nullptr;
    auto library = std::make_unique<FFmpegLibrary>();
    bool found = true;
#define TORNALUX_FFMPEG_BIND(from, name)                                       \
    library->name = reinterpret_cast<decltype(&::name)>(::dlsym(from, #name)); \
    found = found && library->name != nullptr;
    TORNALUX_FFMPEG_FUNCTIONS(TORNALUX_FFMPEG_BIND)
#undef TORNALUX_FFMPEG_BIND
    if (!found)
        return nullptr;
    library->av_max_alloc(LargestFFmpegBlock);
    return library;
}

}  // namespace

const FFmpegLibrary* FFmpeg()
{
    static const std::unique_ptr<FFmpegLibrary> library = Load();
    return library.get();
}
