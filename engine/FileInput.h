// What FFmpeg reads a song from: a descriptor we opened ourselves, so that
// the decoder takes regular files only and never blocks on opening one.
#pragma once

#include <string>

extern "C" {
#include <libavformat/avio.h>
}

class FileInput {
public:
    FileInput() = default;
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // False when `path` is missing, unreadable or not a regular file, or
    // memory runs out.
    bool Open(const std::string& path);
    // The I/O context to hand to the format context (with
    // AVFMT_FLAG_CUSTOM_IO); it stays ours and must outlive that context.
    AVIOContext* Context() const { return context_; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    int fd_ = -1;
    AVIOContext* context_ = nullptr;
};
