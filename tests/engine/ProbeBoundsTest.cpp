// What probing a damaged or mislabelled file may cost: no read asks for more
// than the file holds, and however big the file, a probe reads its head and
// its tail and gives up on what it finds in neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/Probe.h"
#include "engine/SongBytes.h"
#include "engine/SongBytesStream.h"
#include "tests/support/TempFolder.h"

namespace {

// A file of `size` zero bytes that takes no memory and remembers how deep
// into it, counted from the nearer end, any read went.
class ZeroFile : public SongBytes {
public:
    explicit ZeroFile(uint64_t size) : size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        std::memset(out, 0, count);
        Deepest = std::max(Deepest, std::min(offset + count, size_ - offset));
        return true;
    }
    uint64_t Deepest = 0;

private:
    uint64_t size_;
};

// Bytes in memory that count every question asked of them.
class CountedBytes : public MemorySongBytes {
public:
    using MemorySongBytes::MemorySongBytes;
    uint64_t Size() const override
    {
        ++Requests;
        return MemorySongBytes::Size();
    }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        ++Requests;
        return MemorySongBytes::ReadAt(offset, out, count);
    }
    mutable long Requests = 0;
};

TEST(ProbeBoundsTest, TagLibNeverGetsMoreThanTheFileHasLeft)
{
    const std::string bytes = "0123456789";
    MemorySongBytes memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    SongBytesStream stream(memory, "song.ogg");
    // Lengths as damaged size fields make them: -1, -24 and past 32 bits.
    for (const unsigned long asked : {ULONG_MAX, ULONG_MAX - 23, 0x100000005ul, 100ul}) {
        SCOPED_TRACE(asked);
        stream.seek(3);
        EXPECT_EQ(stream.readBlock(asked), TagLib::ByteVector("3456789"));
        EXPECT_EQ(stream.tell(), 10);
    }
    // Offsets that run past either end stop there.
    stream.seek(LONG_MAX);
    stream.seek(LONG_MAX, TagLib::IOStream::Current);
    EXPECT_EQ(stream.tell(), LONG_MAX);
    EXPECT_TRUE(stream.readBlock(1).isEmpty());
    stream.seek(LONG_MIN, TagLib::IOStream::End);
    EXPECT_EQ(stream.tell(), 0);
    stream.seek(-4, TagLib::IOStream::End);
    EXPECT_EQ(stream.readBlock(2), TagLib::ByteVector("67"));
}

TEST(ProbeBoundsTest, BigFilesOfNothingAreRefusedFromTheirHeadAndTail)
{
    constexpr uint64_t MB = 1 << 20;
    for (const uint64_t size : {60 * MB, 3 * 1024 * MB}) {
        for (const char* name : {"song.mp3", "song.ogg", "song.wma", "song.wav", "song"}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(size / MB) + " MB");
            ZeroFile file(size);
            EXPECT_EQ(ProbeSongBytes(file, name).ErrorCode, BASS_ERROR_FILEFORM);
            EXPECT_LE(file.Deepest, 2 * MB);
        }
    }
}

TEST(ProbeBoundsTest, DamagedAsfHeadersAreJudgedWithoutLoopingOverTheirCounts)
{
    // Kept fuzz inputs (an extension byte, then the file): tiny WMA files
    // whose object and attribute counts ran TagLib's reader round for a
    // second and 60 MB.
    const char* source = std::getenv("TORNALUX_SOURCE_DIR");
    const std::string folder = std::string(source ? source : ".") + "/tests/fuzz/regressions/";
    for (const char* kept : {"asf-header-past-the-end-slow", "asf-attribute-sizes-past-the-end"}) {
        SCOPED_TRACE(kept);
        const std::string input = ReadFile(folder + kept);
        ASSERT_GT(input.size(), 1u);
        CountedBytes bytes(reinterpret_cast<const uint8_t*>(input.data()) + 1, input.size() - 1);
        EXPECT_EQ(ProbeSongBytes(bytes, "song.wma").ErrorCode, BASS_ERROR_FILEFORM);
        EXPECT_LT(bytes.Requests, 1000);
    }
}

}  // namespace
