// Replays every input the fuzzers kept (tests/fuzz/regressions: the probe's
// inputs at the top, the other targets' in a folder each): each must come to
// a clear answer without a crash, a hang or a broken promise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/fuzz/CacheInput.h"
#include "tests/fuzz/DecodeInput.h"
#include "tests/fuzz/LoadInput.h"
#include "tests/fuzz/ProbeInput.h"
#include "tests/fuzz/ScanInput.h"
#include "tests/fuzz/ScanWalkInput.h"
#include "tests/support/TempFolder.h"

namespace {

struct KeptInput {
    std::string Name;
    std::string Bytes;
    // Points into Bytes, so it is valid only while this object lives and Bytes is unchanged.
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(Bytes.data()); }
};

// The kept inputs of one target, in name order; `subfolder` empty for the probe.
std::vector<KeptInput> KeptInputs(const std::string& subfolder)
{
    const char* source = std::getenv("TORNALUX_SOURCE_DIR");
    // An empty subfolder adds only a trailing separator, so the path stays at the top folder.
    const std::filesystem::path folder =
        std::filesystem::path(source ? source : ".") / "tests/fuzz/regressions" / subfolder;
    std::vector<KeptInput> inputs;
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception. The walk does not go into subfolders, so the probe does not pick up the other
    // targets' inputs.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.push_back(
            {entry.path().filename().string(),
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // A directory is listed in no particular order; sorting makes each run replay in the same one.
    std::sort(inputs.begin(), inputs.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return inputs;
}

// Each kept input of `subfolder` given to `target` with a scratch folder;
// `target` tells what went wrong, the empty text when nothing did.
void ExpectEveryKeptInputInAFolderPasses(
    const std::string& subfolder,
    std::string (*target)(const uint8_t*, size_t, const std::string&))
{
    const std::vector<KeptInput> inputs = KeptInputs(subfolder);
    ASSERT_FALSE(inputs.empty());
    TempFolder folder;
    for (const KeptInput& input : inputs)
        EXPECT_EQ(target(input.Data(), input.Bytes.size(), folder.Path()), "") << input.Name;
}

TEST(FuzzReplayTest, EveryKeptProbeInputProbesToAClearAnswer)
{
    const std::vector<KeptInput> inputs = KeptInputs("");
    // Without this a wrong source folder would replay nothing and still pass.
    ASSERT_FALSE(inputs.empty());
    for (const KeptInput& input : inputs) {
        SCOPED_TRACE(input.Name);
        const ProbeResult result = ProbeFuzzInput(input.Data(), input.Bytes.size());
        // An empty input has no extension byte and comes back as a default result, so neither
        // branch checks it.
        if (result.ErrorCode == 0 && !input.Bytes.empty()) {
            EXPECT_GT(result.SampleRate, 0u);
            EXPECT_GT(result.Channels, 0u);
        } else if (!input.Bytes.empty()) {
            // A refusal has to carry this very code; another error fails the test.
            EXPECT_EQ(result.ErrorCode, 41);
        }
    }
}

TEST(FuzzReplayTest, EveryKeptDecodeInputPlaysWithASanePosition)
{
    ExpectEveryKeptInputInAFolderPasses("decode", DecodeFuzzInput);
}

TEST(FuzzReplayTest, EveryKeptScanInputKeepsTheLibrarysPromises)
{
    const std::vector<KeptInput> inputs = KeptInputs("scan");
    ASSERT_FALSE(inputs.empty());
    for (const KeptInput& input : inputs) {
        EXPECT_EQ(ScanWalkFuzzInput(input.Data(), input.Bytes.size()), "") << input.Name;
        EXPECT_EQ(ScanFuzzInput(input.Data(), input.Bytes.size()), "") << input.Name;
    }
}

TEST(FuzzReplayTest, EveryKeptLoadInputKeepsTheLibrarysPromises)
{
    const std::vector<KeptInput> inputs = KeptInputs("load");
    ASSERT_FALSE(inputs.empty());
    TempFolder songs;
    MakeLoadFuzzSongs(songs.Path());
    const std::filesystem::path previous = std::filesystem::current_path();
    // The kept databases name their songs by relative paths such as songs/a.wav, which resolve
    // only from here.
    std::filesystem::current_path(songs.Path());
    for (const KeptInput& input : inputs)
        EXPECT_EQ(LoadFuzzInput(input.Data(), input.Bytes.size()), "") << input.Name;
    // Goes back before the temporary folder is destroyed. The loop uses EXPECT, not ASSERT, so a
    // failed input does not return past this line.
    std::filesystem::current_path(previous);
}

TEST(FuzzReplayTest, EveryKeptCacheInputKeepsTheCachesPromises)
{
    ExpectEveryKeptInputInAFolderPasses("cache", CacheFuzzInput);
}

}  // namespace
