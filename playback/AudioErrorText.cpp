/*
 * Looks an engine error code up in a fixed table and returns its English text, or an empty string
 * when the table lacks the code.
 */
#include "playback/AudioErrorText.h"

#include <map>

std::string AudioErrorText(int code)
{
    // Built once, at the first call, and only read afterwards. A map suits the keys, which have
    // gaps (9 is followed by 14) and include -1.
    static const std::map<int, const char*> texts = {
        {0, "all is OK"},
        {1, "memory error"},
        {2, "can't open the file"},
        {3, "can't find a free/valid driver"},
        {4, "the sample buffer was lost"},
        {5, "invalid handle"},
        {6, "unsupported sample format"},
        {7, "invalid playback position"},
        {8, "BASS_Init has not been successfully called"},
        {9, "BASS_Start has not been successfully called"},
        {14, "already initialized"},
        {18, "can't get a free channel"},
        {19, "an illegal type was specified"},
        {20, "an illegal parameter was specified"},
        {21, "no 3D support"},
        {22, "no EAX support"},
        {23, "illegal device number"},
        {24, "not playing"},
        {25, "illegal sample rate"},
        {27, "the stream is not a file stream"},
        {29, "no hardware voices available"},
        {31, "the MOD music has no sequence Data"},
        {32, "no internet connection could be opened"},
        {33, "couldn't create the file"},
        {34, "effects are not available"},
        {35, "the channel is playing"},
        {37, "requested Data is not available"},
        {38, "the channel is a decoding channel"},
        {39, "a sufficient DirectX version is not installed"},
        {40, "connection timedout"},
        {41, "unsupported file format"},
        {42, "unavailable speaker"},
        {43, "invalid BASS version (used by add-ons)"},
        {44, "codec is Not available/supported"},
        {45, "the channel/file has ended"},
        {-1, "some other mystery error"},
    };
    // A code such as 12 is not an error here: the result is empty, and ReportEngineError then
    // shows "Error: " with nothing after it. It leaves out BASS_OK before asking, so success
    // brings up no box.
    const auto found = texts.find(code);
    return found == texts.end() ? std::string() : std::string(found->second);
}
