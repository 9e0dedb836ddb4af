// The registry's handles across many streams, removals and sessions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/StreamRegistry.h"

namespace {

// The path depends on the index alone, so the test can build it again later and compare it with
// what the registry returns.
Stream Named(size_t i)
{
    Stream stream;
    stream.Path = StreamPath("/music/song " + std::to_string(i) + ".wav", nullptr);
    return stream;
}

TEST(StreamRegistryTest, EveryHandleFindsItsOwnStreamAtAFixedAddressUntilRemoved)
{
    StreamRegistry registry;
    const size_t count = 1000;  // enough for the storage to grow many times
    std::vector<uint32_t> handles;
    std::vector<const Stream*> addresses;
    for (size_t i = 0; i < count; ++i) {
        handles.push_back(registry.Add(Named(i)));
        ASSERT_NE(handles.back(), 0u);
        // The address is noted while later additions are still to come, so the comparison further
        // down shows that neither growth nor removals move a stream.
        addresses.push_back(registry.Find(handles.back()));
    }
    // Every other stream goes; the rest stay where they were.
    for (size_t i = 0; i < count; i += 2)
        ASSERT_TRUE(registry.Remove(handles[i]));
    EXPECT_EQ(registry.Count(), count / 2);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // Strictly rising handles are also distinct, and they make the last one plus 1 a
            // number not yet given out.
            EXPECT_GT(handles[i], handles[i - 1]);
        }
        const Stream* found = registry.Find(handles[i]);
        if (i % 2 == 0) {
            EXPECT_EQ(found, nullptr);
            // Removing a handle a second time reports failure.
            EXPECT_FALSE(registry.Remove(handles[i]));
            continue;
        }
        EXPECT_EQ(found, addresses[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Path.Full(), Named(i).Path.Full());
    }
    for (const uint32_t bad : {0u, handles.front() - 1, handles.back() + 1, 0xFFFFFFFFu})
        EXPECT_EQ(registry.Find(bad), nullptr) << bad;

    // After a clear every old handle is refused, and new ones repeat none.
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0u);
    for (const uint32_t old : handles)
        ASSERT_EQ(registry.Find(old), nullptr) << old;
    const uint32_t fresh = registry.Add(Named(0));
    EXPECT_NE(registry.Find(fresh), nullptr);
    // The count carries on across the clear; starting over would let an old handle reach a new
    // stream.
    EXPECT_GT(fresh, handles.back());
}

// Each path is offered the folder of the one before it. FolderPart is compared for identity, so
// equal parts mean one shared folder, while Full must give back the exact text whether or not
// anything was shared.
TEST(StreamPathTest, FoldersAreSharedWithTheNeighbourOnlyWhenTheyAreTheSame)
{
    const StreamPath first("/music/a/1.mp3", nullptr);
    const StreamPath second("/music/a/2.mp3", first.FolderPart());
    const StreamPath other("/music/b/1.mp3", second.FolderPart());
    // A path without a folder must not pick up the neighbour's "/music/b/".
    const StreamPath bare("song.wav", other.FolderPart());
    EXPECT_EQ(first.Full(), "/music/a/1.mp3");
    EXPECT_EQ(second.Full(), "/music/a/2.mp3");
    EXPECT_EQ(other.Full(), "/music/b/1.mp3");
    EXPECT_EQ(bare.Full(), "song.wav");
    EXPECT_EQ(second.FolderPart(), first.FolderPart());
    EXPECT_NE(other.FolderPart(), second.FolderPart());
    // With nothing after the last slash the file name is empty, and the slash must still survive.
    EXPECT_EQ(StreamPath("/music/a/", first.FolderPart()).Full(), "/music/a/");
}

}  // namespace
