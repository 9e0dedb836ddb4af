// Small audio files made by the tests themselves.
#pragma once

#include <cstdint>
#include <string>

struct Id3v1Fields {
    std::string Title, Artist, Album, Year, Comment;  // raw bytes, cut to their widths
    uint8_t Genre = 255;
};

// The 128-byte ID3v1 block: "TAG", the fields zero-filled to their widths, the genre byte.
std::string MakeId3v1Block(const Id3v1Fields& fields);

// An ID3v2.3 tag of `size` bytes after its header, all padding.
std::string MakeBlankId3v2Tag(uint32_t size);

// 16-bit PCM WAV bytes of a sine of `frequency` Hz at `amplitude` (0..32767)
// in every channel; frequency 0 gives a constant `amplitude`.
std::string MakeWav(int sampleRate, int channels, double seconds, double frequency = 440.0,
                    int amplitude = 16000);

// Writes a WAV (optionally followed by an ID3v1 block) and returns its path.
void WriteWavFile(const std::string& path, int sampleRate, int channels, double seconds,
                  const Id3v1Fields* tag = nullptr, double frequency = 440.0,
                  int amplitude = 16000);
