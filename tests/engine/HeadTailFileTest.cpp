// The head and tail windows hand out the file's own bytes, whatever its size
// and whether or not the page cache held it when it was opened.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/HeadTailFile.h"
#include "tests/support/TempFolder.h"

namespace {

// Drops the file's pages from `offset` on from the page cache, so that
// reading them waits for the disk.
void Evict(const std::string& path, uint64_t offset)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    ::posix_fadvise(fd, static_cast<off_t>(offset), 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

TEST(HeadTailFileTest, ReadsGiveTheFilesBytesWarmOrCold)
{
    constexpr uint64_t Head = HeadTailFile::HeadBytes, Tail = HeadTailFile::TailBytes;
    TempFolder folder;
    for (const uint64_t size : {uint64_t(0), uint64_t(1), Head - 1, Head, Head + 1, Head + Tail - 1,
                                Head + Tail, Head + Tail + 1, uint64_t(50000)}) {
        std::string bytes(size, '\0');
        for (uint64_t i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 251 + size) & 0xFF);  // differs from file to file
        const std::string path = folder / ("song-" + std::to_string(size));
        WriteFile(path, bytes);
        // Ranges inside each window, across the edges of both, between them,
        // and the whole file.
        const std::vector<std::pair<uint64_t, uint64_t>> ranges = {
            {0, std::min(size, Head)},
            {size - std::min(size, Tail), size},
            {size / 3, size - size / 3},
            {std::min(size, Head - 10), std::min(size, Head + 10)},
            {size - std::min(size, Tail + 10), size - std::min(size, Tail - 10)},
            {0, size},
        };
        // Cached but for the last page, where the first read finds only part
        // of its window in the cache; not cached; cached.
        const uint64_t lastPage = size > 0 ? (size - 1) / 4096 * 4096 : 0;
        for (const char* state : {"last page cold", "cold", "warm"}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + state);
            if (state != std::string("warm"))
                Evict(path, state == std::string("cold") ? 0 : lastPage);
            HeadTailFile file(path);
            ASSERT_TRUE(file.IsOpen());
            EXPECT_EQ(file.Size(), size);
            for (const auto& [first, last] : ranges) {
                std::string got(last - first, '\0');
                EXPECT_TRUE(file.ReadAt(first, got.data(), got.size())) << first << ".." << last;
                EXPECT_EQ(got, bytes.substr(first, last - first)) << first << ".." << last;
            }
            char byte = 0;
            EXPECT_FALSE(file.ReadAt(size, &byte, 1));
        }
    }
}

}  // namespace
