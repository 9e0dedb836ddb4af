// A folder scan over a tree deeper than the system's path limit: the song
// files it cannot add are counted in one box per import.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "songs/ScanFolder.h"
#include "songs/SongFileWalk.h"
#include "tests/songs/ImportFixture.h"
#include "tests/support/AudioFixtures.h"

namespace {

// Removes everything below the open folder `fd`, however deep, by names
// relative to each folder; closes `fd`.
void RemoveBelow(int fd)
{
    DIR* listing = ::fdopendir(fd);
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR) {
            RemoveBelow(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY));
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(listing);
}

// A chain of folders with 200-byte names below `top`, made one level at a
// time relative to the one above, as a full path that long cannot be used.
class DeepTree {
public:
    explicit DeepTree(std::string top) : top_(std::move(top))
    {
        fd_ = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY);
        path_ = top_;
    }
    ~DeepTree()
    {
        ::close(fd_);
        RemoveBelow(::open(top_.c_str(), O_RDONLY | O_DIRECTORY));
    }

    // Goes one folder further down; its path ends in '/'.
    const std::string& Down()
    {
        const std::string name(200, 'd');
        EXPECT_EQ(::mkdirat(fd_, name.c_str(), 0755), 0);
        const int inner = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_GE(inner, 0);
        ::close(fd_);
        fd_ = inner;
        path_ += name + "/";
        return path_;
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        const int file = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0) << name;
        EXPECT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
    }
    const std::string& Path() const { return path_; }

private:
    std::string top_;
    std::string path_;
    int fd_ = -1;
};

class ScanFolderTest : public ImportFixture {};

TEST_F(ScanFolderTest, SongFilesPastThePathLimitAreCountedInOneBoxPerImport)
{
    const std::string top = folder / "top/";
    ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
    WriteFile(top + "ok.wav", "x");
    WriteFile(top + "caf\xE9.wav", "x");
    DeepTree deep(top);
    while (deep.Path().size() < PATH_MAX - 250)
        deep.Down();
    // The folder opens; a name one byte longer than the longest that fits
    // takes the path to the limit.
    const std::size_t room = PATH_MAX - 1 - deep.Path().size();
    const std::string fits = std::string(room - 4, 'm') + ".wav";
    const std::string longName = std::string(room - 3, 'n') + ".wav";
    deep.Write(fits, "x");
    deep.Write(longName, "x");
    deep.Write("short.wav", "x");
    // Below it every path is past the limit: two songs and a file that is none.
    deep.Down();
    deep.Down();
    deep.Write("a.mp3", "x");
    deep.Write("b.ogg", "x");
    deep.Write("notes.txt", "x");

    // The walk lists the deep folders and tells which paths are too long.
    std::vector<std::string> tooLong;
    std::vector<std::string> names;
    SongFileWalk walk(top, SplitExtensions("mp3,wav,ogg"));
    while (const std::optional<WalkedSongFile> file = walk.Next()) {
        names.push_back(file->Name);
        if (file->TooLong)
            tooLong.push_back(file->Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xE9.wav", "a.mp3", "b.ogg", fits, longName,
                                               "short.wav", "ok.wav"}));
    EXPECT_EQ(tooLong, (std::vector<std::string>{"a.mp3", "b.ogg", longName}));

    const QString box = QStringLiteral(
        "3 song file(s) were not added: their paths are longer than the system allows. Move "
        "them to a shorter path and drop them again.");
    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop);
        dialogs.Messages.clear();
        ScanFolder(state, top, state.LibraryList, "mp3,wma,wav,ogg");
        EXPECT_EQ(FileNames(state.LibraryList),
                  (std::vector<std::string>{fits, "short.wav", "ok.wav"}));
        ASSERT_EQ(dialogs.Messages.size(), 2u);
        EXPECT_TRUE(dialogs.Messages[0].Text.startsWith(QStringLiteral("1 song file(s)")));
        EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("UTF-8")));
        EXPECT_EQ(dialogs.Messages[1].Text, box);
    }
    EXPECT_EQ(StoredColumn("filename"), (std::vector<std::string>{fits, "short.wav", "ok.wav"}));
}

}  // namespace

namespace {

// A termination signal is taken in by the scan's own polls; from then on the
// scan adds nothing more, and what it added is stored.
TEST_F(ScanFolderTest, ATerminationRequestEndsTheScanWithItsSongsStored)
{
    TempFolder music;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        WriteWavFile(music / name, 8000, 1, 0.05);
    state.Queue.RequestTermination();
    DropFiles(music.Path());
    EXPECT_EQ(state.LibraryList.Size(), 0);
    EXPECT_TRUE(StoredColumn("filename").empty());

    // Without a request the same drop adds every song.
    state.Queue = EventQueue();
    DropFiles(music.Path());
    EXPECT_EQ(FileNames(state.LibraryList), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(StoredColumn("filename").size(), 3u);
}

// A database found damaged can store nothing more: a scan stops there rather
// than show songs that the next start will not have.
TEST_F(ScanFolderTest, ADatabaseFoundDamagedEndsTheScan)
{
    TempFolder music;
    for (const char* name : {"a.wav", "b.wav"})
        WriteWavFile(music / name, 8000, 1, 0.05);
    MusicDatabase* database = OpenDatabase(state);
    ASSERT_NE(database, nullptr);
    state.DamagedDatabaseFiles.insert(database->File());
    DropFiles(music.Path());
    EXPECT_EQ(state.LibraryList.Size(), 0);
}

}  // namespace
