// The name set: every name found again after the table has grown many
// times, and names that differ in a byte, in case or in length never found.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/NameSet.h"

TEST(NameSet, FindsEveryNameAfterGrowingAndNothingElse)
{
    std::vector<std::string> names;
    names.reserve(5000);  // the set keeps views: the texts must not move
    for (int i = 0; i < 5000; ++i)
        names.push_back("Track " + std::to_string(i) + ".mp3");
    NameSet set;  // the smallest table: it doubles several times on the way
    for (const std::string& name : names)
        set.Insert(name);
    for (const std::string& name : names)
        set.Insert(name);  // already there: nothing added
    EXPECT_EQ(set.Size(), names.size());
    for (const std::string& name : names)
        ASSERT_TRUE(set.Contains(name)) << name;
    // Found by content, not by the view's address.
    EXPECT_TRUE(set.Contains(std::string("Track 4999.mp3")));

    const std::string_view nearMisses[] = {
        "track 1.mp3",
        "Track 1.MP3",
        "Track 1.mp",
        "Track 1.mp3 ",
        " Track 1.mp3",
        "Track 5000.mp3",
        "Track 1.mp4",
        "",
        std::string_view("Track 1.mp3\0", 12),
    };
    for (std::string_view miss : nearMisses)
        EXPECT_FALSE(set.Contains(miss)) << miss;
}

TEST(NameSet, HoldsTheEmptyName)
{
    NameSet set(3);
    EXPECT_FALSE(set.Contains(std::string_view()));
    set.Insert(std::string_view());
    EXPECT_TRUE(set.Contains(""));
    EXPECT_TRUE(set.Contains(std::string_view()));
    EXPECT_FALSE(set.Contains(" "));
    EXPECT_EQ(set.Size(), 1u);
}
