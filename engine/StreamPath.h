// A stream's file path as a library keeps a hundred thousand of them: the
// folder part shared with the streams made before it from the same folder
// (songs of a folder are made one after another), the name in a block of
// its own size. 24 bytes, so that a stream fits a 96-byte heap block.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class StreamPath {
public:
    StreamPath() = default;
    using Folder = std::shared_ptr<const std::string>;
    // `path` split after its last '/'; the folder part is `neighbour`
    // when that is the same folder.
    StreamPath(std::string_view path, const Folder& neighbour);

    std::string Full() const;
    const Folder& FolderPart() const { return folder_; }

private:
    Folder folder_;
    std::unique_ptr<char[]> name_;  // ends in a zero byte: no size to keep
};
