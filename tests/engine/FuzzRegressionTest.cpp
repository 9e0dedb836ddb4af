// Replays every input the probe fuzzer ever found troublesome: each must be
// probed to a clear answer without a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzInput.h"

// Runs each regular file of the regressions folder, dotfiles aside, through the probe's fuzz entry
// point and checks the form of the answer, not exact values.
TEST(FuzzRegressionTest, EveryKeptInputProbesToAClearAnswer)
{
    const char* source = std::getenv("TORNALUX_SOURCE_DIR");
    const std::filesystem::path folder = std::filesystem::path(source ? source : ".") / "tests/fuzz/regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const ProbeResult result = ProbeFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // An empty input only has to come back from the probe. Any other must give either a usable
        // format or the one refusal code below.
        if (result.ErrorCode == 0 && !bytes.empty()) {
            EXPECT_GT(result.SampleRate, 0u);
            EXPECT_GT(result.Channels, 0u);
        } else if (!bytes.empty()) {
            EXPECT_EQ(result.ErrorCode, 41);
        }
        ++replayed;
    }
    // An empty folder would otherwise pass without having tested anything.
    EXPECT_GT(replayed, 0);
}
