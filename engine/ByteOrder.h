// Integers and ASCII marks stored in file headers, read byte by byte so
// that neither the machine's byte order nor alignment matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// True when `bytes` start with the characters of `mark` ("RIFF", "Xing"...).
template <size_t N>
bool HasMark(const unsigned char* bytes, const char (&mark)[N])
{
    return std::memcmp(bytes, mark, N - 1) == 0;
}

inline uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint16_t LittleEndian16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t LittleEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t LittleEndian64(const unsigned char* p)
{
    return uint64_t(LittleEndian32(p)) | uint64_t(LittleEndian32(p + 4)) << 32;
}
