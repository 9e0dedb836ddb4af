/*
 * Gives each test its own folder on disk and steers the data and cache variables into one. Both
 * classes undo their work in the destructor, so the lifetime of the object bounds the effect.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tornalux-test-XXXXXX").string();
    // Replaces the X's in place, so the pattern then holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Runs before the iterator steps into the folder, so the added rights let it descend.
        // Links are skipped because changing permissions follows them to a target that may lie
        // outside.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

ScopedDataHome::ScopedDataHome()
{
    // Had tells a variable that was unset from one set to an empty text.
    for (Saved& saved : saved_) {
        if (const char* previous = std::getenv(saved.Name)) {
            saved.Value = previous;
            saved.Had = true;
        }
    }
    ::setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", CachePath().c_str(), 1);
}

ScopedDataHome::~ScopedDataHome()
{
    // The folder member is destroyed after this body, so the variables stop naming it before it
    // goes.
    for (const Saved& saved : saved_) {
        if (saved.Had)
            ::setenv(saved.Name, saved.Value.c_str(), 1);
        else
            ::unsetenv(saved.Name);
    }
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    // A file that cannot be opened yields an empty string.
    buffer << in.rdbuf();
    return buffer.str();
}
