// The watch over a scan's tree: quiet while nothing happens on the way to
// its files, changed for good after anything does, and never trusted where
// it cannot see every change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "songs/TreeWatch.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(TreeWatchTest, QuietUntilAWatchedFolderChangesThenChangedForGood)
{
    TempFolder root;
    std::filesystem::create_directories(root / "tree/artist/album");
    WriteFile(root / "tree/artist/album/01.wav", "one");
    WriteFile(root / "beside.txt", "x");
    if (!TreeWatch::SeesEveryChange(root.Path()))
        GTEST_SKIP() << "the temporary folder's file system may change unseen";
    TreeWatch watch(root / "tree");
    ASSERT_TRUE(watch.WatchFolder(root / "tree/artist/album/"));
    EXPECT_TRUE(watch.NothingChanged());
    // Beside the tree, not on its path.
    WriteFile(root / "beside.txt", "y");
    std::filesystem::rename(root / "beside.txt", root / "moved.txt");
    EXPECT_TRUE(watch.NothingChanged());
    WriteFile(root / "tree/artist/album/01.wav", "two");
    EXPECT_FALSE(watch.NothingChanged());
    EXPECT_FALSE(watch.NothingChanged());
}

TEST(TreeWatchTest, NeverQuietWhereItCannotSeeEveryChange)
{
    TempFolder root;
    std::filesystem::create_directories(root / "real/album");
    std::filesystem::create_directory_symlink(root / "real", root / "link");
    // A link on the way to the tree.
    TreeWatch throughLink(root / "link");
    EXPECT_FALSE(throughLink.WatchFolder(root / "link/album/"));
    EXPECT_FALSE(throughLink.NothingChanged());
    // A relative path.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root.Path());
    TreeWatch relative("real");
    EXPECT_FALSE(relative.WatchFolder("real/album/"));
    EXPECT_FALSE(relative.NothingChanged());
    std::filesystem::current_path(before);
    // A folder outside the tree.
    TreeWatch tree(root / "real/album");
    EXPECT_FALSE(tree.WatchFolder(root / "link/album/"));
}

// Its share of the system's watches: the tree, a folder on the way and the
// song's folder make three.
TEST(TreeWatchTest, WatchesNoMoreFoldersThanItsShare)
{
    TempFolder root;
    std::filesystem::create_directories(root / "tree/artist/album");
    if (!TreeWatch::SeesEveryChange(root.Path()))
        GTEST_SKIP() << "the temporary folder's file system may change unseen";
    TreeWatch enough(root / "tree", 3);
    EXPECT_TRUE(enough.WatchFolder(root / "tree/artist/album/"));
    EXPECT_TRUE(enough.WatchFolder(root / "tree/artist/album/"));  // the same folders again
    TreeWatch tooFew(root / "tree", 2);
    EXPECT_FALSE(tooFew.WatchFolder(root / "tree/artist/album/"));
    EXPECT_GT(TreeWatch::FairShareOfWatches(), 0u);
}

}  // namespace
