// A fresh temporary folder per test, removed afterwards, and a scoped
// XDG_DATA_HOME and XDG_CACHE_HOME so that no test ever touches the user's
// real library or its probe cache.
#pragma once

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in '/'.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Points XDG_DATA_HOME at a fresh temporary folder for its lifetime, and
// XDG_CACHE_HOME at its "cache/" folder (CachePath()).
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    const std::string& Path() const { return folder_.Path(); }
    std::string CachePath() const { return folder_.Path() + "cache/"; }

private:
    struct Saved {
        const char* Name;
        std::string Value;
        bool Had = false;
    };
    TempFolder folder_;
    Saved saved_[2] = {{"XDG_DATA_HOME", {}}, {"XDG_CACHE_HOME", {}}};
};

// Writes `bytes` to a file, creating or replacing it.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
