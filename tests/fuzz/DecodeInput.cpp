/*
 * Turns the input into a song file, opens it on an engine started for this input alone and renders
 * it block by block, comparing position and length after each block. A file the engine can't open
 * or start passes as well: what counts is how a playing stream behaves.
 */
#include "tests/fuzz/DecodeInput.h"

#include <cstdio>
#include <fstream>

#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "tests/fuzz/FuzzBytes.h"

namespace {

constexpr DWORD OutputRate = 44100;
constexpr DWORD BlockFrames = 4096;

std::string Play(HSTREAM stream, uint8_t seekAt)
{
    if (!BASS_ChannelPlay(stream, 1))
        return {};
    // What the probe claimed; the length follows the decoder from here on.
    const QWORD claimed = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    QWORD previous = 0;
    bool sought = seekAt == 0;
    // Counts output frames: 5 * 44100 is 220500, so at most 54 blocks of 4096 are rendered.
    for (uint64_t sent = 0; sent < uint64_t{MaxDecodeSeconds} * OutputRate; sent += BlockFrames) {
        if (BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED)
            break;
        EngineRenderManual(BlockFrames);
        const QWORD position = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
        if (position > BASS_ChannelGetLength(stream, BASS_POS_BYTE))
            return "the position passed the length";
        if (position < previous)
            return "the position went backwards";
        previous = position;
        // The seek waits for the first block. A seekAt of 120 lands near the middle, 255 about a
        // sixteenth past the end.
        if (!sought) {
            // Anywhere in the song, or a little past its end.
            BASS_ChannelSetPosition(stream, claimed / 240 * seekAt, BASS_POS_BYTE);
            // A seek may go back, so the forward check starts over.
            previous = 0;
            sought = true;
        }
    }
    return {};
}

}  // namespace

std::string DecodeFuzzInput(const uint8_t* data, size_t size, const std::string& folder)
{
    static const char* const names[] = {"song.mp3", "song.ogg", "song.wma", "song.wav"};
    FuzzBytes input(data, size);
    const std::string path = folder + names[input.Byte() % 4];
    const uint8_t seekAt = input.Byte();
    {
        // The inner scope closes the file, so its bytes are written out before the engine opens
        // it.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << input.Rest();
    }
    std::string broken;
    if (EngineInitManual(OutputRate)) {
        if (const HSTREAM stream = BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0))
            broken = Play(stream, seekAt);
        BASS_Free();
    }
    std::remove(path.c_str());
    return broken;
}
