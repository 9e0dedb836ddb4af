// Where the database lives: the folders, their re-making and the fallbacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "store/DataFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// A path that stat can't read counts as no directory. A link to a directory counts as one, since
// stat follows links.
bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sets or unsets an environment variable for the scope.
class ScopedVariable {
public:
    // A null value unsets the variable, while an empty string sets it to empty. Only the name's
    // pointer is kept, so the name must outlive the object; the tests pass literals.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied, because a later setenv or unsetenv may invalidate the text getenv points to.
            old_ = old;
            hadOld_ = true;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, so the destructor can
    // restore either state.
    bool hadOld_ = false;
};

const std::string ProductFolder = "Kelbrandt/Tornalux  - 1.0/";
const std::string FileName = "Tornalux  - 1.0.sqlite";

}  // namespace

TEST(DataFolder, FirstStartMakesBothFoldersAndDeletedOnesAgain)
{
    ScopedDataHome home;
    // Asking for the path also makes the folders, which the next check relies on.
    EXPECT_EQ(DatabasePath(), home.Path() + ProductFolder + FileName);
    EXPECT_TRUE(IsDirectory(home.Path() + ProductFolder));

    // Removes the upper folder with the product folder inside it, so DataFolder has to make two
    // levels again.
    std::filesystem::remove_all(home.Path() + "Kelbrandt");
    EXPECT_EQ(DataFolder("Kelbrandt", "Tornalux  - 1.0"), home.Path() + ProductFolder);
    EXPECT_TRUE(IsDirectory(home.Path() + ProductFolder));
}

TEST(DataFolder, PlainFileInTheWayGivesTheBareFileName)
{
    ScopedDataHome home;
    // The plain file takes the name of the upper folder. It must survive with its content, as the
    // last check shows.
    WriteFile(home.Path() + "Kelbrandt", "not a folder");
    EXPECT_EQ(DataFolder("Kelbrandt", "Tornalux  - 1.0"), "");
    EXPECT_EQ(DatabasePath(), FileName);
    EXPECT_EQ(ReadFile(home.Path() + "Kelbrandt"), "not a folder");
}

TEST(DataFolder, EmptyMakerPutsTheProductFolderDirectlyBelowTheBase)
{
    ScopedDataHome home;
    EXPECT_EQ(DataFolder("", "Product"), home.Path() + "Product/");
}

// A new account often has no data home yet: it is made with its parents,
// private to the user, whether named by XDG_DATA_HOME or defaulted below HOME.
TEST(DataFolder, MissingDataHomeIsMadeWithItsParentsPrivateToTheUser)
{
    struct Case {
        const char* dataHome;  // below the temporary HOME; null: unset
        const char* madeBase;  // the data home expected, below HOME
        const char* topLevel;  // the highest folder that had to be made
    };
    // An empty XDG_DATA_HOME must act like an unset one. Both lead to .local/share below HOME.
    const Case cases[] = {
        {nullptr, ".local/share/", ".local"},
        {"", ".local/share/", ".local"},
        {"new/data/home", "new/data/home/", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        // Declared before the two variables, so it is destroyed after them: the environment is
        // restored before the folder goes away.
        TempFolder homeFolder;
        ScopedVariable home("HOME", homeFolder.Path().c_str());
        // An empty dataHome stays empty here. Joined to the folder it would name HOME itself and
        // the second case would test something else.
        const std::string dataHome = c.dataHome && *c.dataHome ? homeFolder / c.dataHome : "";
        ScopedVariable variable("XDG_DATA_HOME", c.dataHome ? dataHome.c_str() : nullptr);

        EXPECT_EQ(DatabasePath(), homeFolder / c.madeBase + ProductFolder + FileName);
        // Checks the highest and the lowest folder made, for example .local and .local/share/.
        for (const std::string& made : {homeFolder / c.topLevel, homeFolder / c.madeBase}) {
            struct stat info {};
            ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
            // The mask drops the file type bits that st_mode also carries.
            EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
        }
    }
}

TEST(DataFolder, ExistingDataHomeKeepsItsPermissions)
{
    ScopedDataHome home;
    // Differs from the 0700 given to folders that are newly made, so a change of mode would show.
    ASSERT_EQ(::chmod(home.Path().c_str(), 0755), 0);
    EXPECT_EQ(DatabasePath(), home.Path() + ProductFolder + FileName);
    struct stat info {};
    ASSERT_EQ(::stat(home.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST(DataFolder, DataHomeThatCannotBeMadeGivesTheBareFileName)
{
    TempFolder homeFolder;
    ScopedVariable home("HOME", homeFolder.Path().c_str());
    ScopedVariable unset("XDG_DATA_HOME", nullptr);
    // With a file named .local, .local/share/ can't be made below HOME.
    WriteFile(homeFolder / ".local", "a plain file in the way");
    EXPECT_EQ(DatabasePath(), FileName);
    EXPECT_EQ(ReadFile(homeFolder / ".local"), "a plain file in the way");
}

// The check made before every insert agrees with the path it stands for,
// whichever base folder the environment gives.
TEST(DataFolder, UsualPathIsRecognisedWithoutFormingIt)
{
    // Covers a base with and without a trailing slash, an empty and an unset data home, and HOME
    // empty or unset.
    const struct {
        const char* dataHome;
        const char* home;
    } cases[] = {
        {"/data/home", "/h"},  {"/data/home/", "/h"}, {"", "/user/h"},
        {nullptr, "/user/h/"}, {nullptr, ""},         {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedVariable home("HOME", c.home);
        const std::string usual = UsualDatabasePath();
        SCOPED_TRACE(usual);
        EXPECT_TRUE(IsUsualDatabasePath(usual));
        // The near misses are one character too many, one too few, a prefix in front and, last, a
        // single letter in the other case. That last one has the right length, so comparing
        // lengths alone would not reject it. rfind picks the last occurrence of the folder name in
        // the path.
        EXPECT_FALSE(IsUsualDatabasePath(usual + "x"));
        EXPECT_FALSE(IsUsualDatabasePath(usual.substr(0, usual.size() - 1)));
        EXPECT_FALSE(IsUsualDatabasePath("/elsewhere" + usual));
        EXPECT_FALSE(
            IsUsualDatabasePath(std::string(usual).replace(usual.rfind("Kelbrandt"), 1, "k")));
    }
}
