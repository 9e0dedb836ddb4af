// A fresh temporary folder per test, removed afterwards, and a scoped
// XDG_DATA_HOME so that no test ever touches the user's real library.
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

// Points XDG_DATA_HOME at a fresh temporary folder for its lifetime.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    const std::string& Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Writes `bytes` to a file, creating or replacing it.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
