// Short compressed songs (MP3, OGG Vorbis, WMA) encoded by the tests through
// the FFmpeg libraries, so no binary fixture has to be committed.
#pragma once

#include <string>

struct EncodedSong {
    std::string Encoder;  // "libmp3lame", "libvorbis" or "wmav2"
    int SampleRate = 44100;
    int Channels = 2;
    double Seconds = 1.0;
    double Frequency = 440.0;  // sine in every channel
    double SweepTo = 0;        // when set, the pitch glides to this frequency (no two places alike)
    double Amplitude = 0.5;    // 0..1 of full scale
    int BitRate = 128000;
};

// Encodes `song` into `path`; the container follows the extension (.mp3,
// .ogg, .wma). Returns an empty string on success, else what went wrong.
std::string EncodeSong(const std::string& path, const EncodedSong& song);
