// Read and seek callbacks over one descriptor, for FFmpeg's custom I/O.
#include "engine/FileInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/FFmpegLibrary.h"
#include "engine/RegularFile.h"

namespace {
// FFmpeg's own file reads go in blocks of this size too.
constexpr int BufferBytes = 32768;
}  // namespace

FileInput::~FileInput()
{
    // FFmpeg may swap the buffer for another while it reads, so the one to free is whatever the
    // context holds now, not the pointer from Open. It goes first because avio_context_free leaves
    // the buffer alone.
    if (context_ != nullptr) {
        FFmpeg()->av_freep(&context_->buffer);
        FFmpeg()->avio_context_free(&context_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileInput::Open(const std::string& path)
{
    fd_ = OpenRegularFile(path);
    if (fd_ < 0)
        return false;
    // The buffer has to come from av_malloc, since FFmpeg may free or replace it.
    auto* buffer = static_cast<unsigned char*>(FFmpeg()->av_malloc(BufferBytes));
    if (buffer == nullptr)
        return false;
    // The context keeps `this` for its callbacks, which is one reason the class can't be copied.
    context_ = FFmpeg()->avio_alloc_context(buffer, BufferBytes, 0, this, &FileInput::Read, nullptr,
                                            &FileInput::Seek);
    // Without a context nothing owns the buffer yet, so it is freed here; the descriptor is left
    // to the destructor.
    if (context_ == nullptr) {
        FFmpeg()->av_free(buffer);
        return false;
    }
    return true;
}

int FileInput::Read(void* opaque, uint8_t* buffer, int size)
{
    const int fd = static_cast<FileInput*>(opaque)->fd_;
    ssize_t got = 0;
    do
        got = ::read(fd, buffer, static_cast<size_t>(size));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return AVERROR(errno);
    // read() says 0 at the end of the file, which FFmpeg wants to hear as AVERROR_EOF.
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t FileInput::Seek(void* opaque, int64_t offset, int whence)
{
    const int fd = static_cast<FileInput*>(opaque)->fd_;
    // A question about the size, not a move: the read position stays where it was.
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag, and lseek would refuse a whence that still carried it.
    const off_t position = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : static_cast<int64_t>(position);
}
