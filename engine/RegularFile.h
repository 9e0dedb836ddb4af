// Opening a song file by its path without ever blocking. A stored path can
// come to name a fifo or a device; opening those for reading can wait for
// ever, so every song open goes through here and takes regular files only.
#pragma once

#include <cstdint>
#include <string>

struct stat;

// A read-only, close-on-exec descriptor of the regular file at `path`, or -1
// when nothing is there, it cannot be read, or it is not a regular file.
// The descriptor carries O_NONBLOCK, which regular files ignore. `size`, when
// given, receives the file's size in bytes; `status`, when given, all that
// fstat() said about it.
int OpenRegularFile(const std::string& path, uint64_t* size = nullptr,
                    struct stat* status = nullptr);
