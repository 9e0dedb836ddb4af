// Where the database lives: the folders, their re-making and the fallbacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "store/DataFolder.h"
#include "tests/support/TempFolder.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sets or unsets an environment variable for the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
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
    bool hadOld_ = false;
};

const std::string ProductFolder = "Kelbrandt/Tornalux  - 1.0/";
const std::string FileName = "Tornalux  - 1.0.sqlite";

}  // namespace

TEST(DataFolder, FirstStartMakesBothFoldersAndDeletedOnesAgain)
{
    ScopedDataHome home;
    EXPECT_EQ(DatabasePath(), home.Path() + ProductFolder + FileName);
    EXPECT_TRUE(IsDirectory(home.Path() + ProductFolder));

    std::filesystem::remove_all(home.Path() + "Kelbrandt");
    EXPECT_EQ(DataFolder("Kelbrandt", "Tornalux  - 1.0"), home.Path() + ProductFolder);
    EXPECT_TRUE(IsDirectory(home.Path() + ProductFolder));
}

TEST(DataFolder, PlainFileInTheWayGivesTheBareFileName)
{
    ScopedDataHome home;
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

TEST(DataFolder, WithoutDataHomeUsesHomeLocalShareAndMakesOnlyOneLevelAtATime)
{
    TempFolder homeFolder;
    ScopedVariable home("HOME", homeFolder.Path().c_str());
    for (const char* dataHome : {static_cast<const char*>(nullptr), ""}) {
        ScopedVariable unset("XDG_DATA_HOME", dataHome);
        // ~/.local/share is missing: Kelbrandt cannot be made below it.
        EXPECT_EQ(DatabasePath(), FileName);
        EXPECT_FALSE(IsDirectory(homeFolder / ".local"));

        std::filesystem::create_directories(homeFolder / ".local/share");
        EXPECT_EQ(DatabasePath(), homeFolder / ".local/share/" + ProductFolder + FileName);
        std::filesystem::remove_all(homeFolder / ".local");
    }
}
