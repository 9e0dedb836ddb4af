/*
 * Checks the text given for audio error codes, where a code without a text of its own gives an
 * empty one.
 */
#include <gtest/gtest.h>

#include "playback/AudioErrorText.h"

TEST(AudioErrorText, KnownAndUnknownCodes)
{
    const std::pair<int, const char*> cases[] = {
        {0, "all is OK"},
        {2, "can't open the file"},
        {5, "invalid handle"},
        {7, "invalid playback position"},
        {8, "BASS_Init has not been successfully called"},
        {37, "requested Data is not available"},
        {41, "unsupported file format"},
        {45, "the channel/file has ended"},
        {-1, "some other mystery error"},
        // Gaps in the table, past its end, and negative codes other than -1.
        {10, ""},
        {13, ""},
        {26, ""},
        {36, ""},
        {46, ""},
        {1000, ""},
        {-2, ""},
    };
    // EXPECT lets the loop go on after a mismatch, and the message names the code that failed.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(AudioErrorText(code), text) << "code " << code;
}
