// Everything the program knows about one song: file location, ID3v1 texts,
// like count, length, its audio stream and a little playback state.
#pragma once

#include <cstdint>
#include <string>

#include "core/FixedText.h"
#include "core/SharedText.h"
#include "core/ShortString.h"

struct SongRecord {
    // Where the engine handed back this song's ID3v1 block; read right after.
    const char* TagSource = nullptr;
    FixedText<3> TagId;
    FixedText<30> Title;
    FixedText<30> Artist;
    FixedText<30> Album;
    FixedText<4> Year;
    FixedText<30> Comment;
    int32_t Genre = 0;
    int32_t StartPending = 0;  // 1: a start from the beginning was asked for
    int32_t Likes = 0;
    uint32_t Stream = 0;   // engine handle; 0 when the file could not be opened
    ShortString FileName;  // name with extension, no folder
    int32_t LengthSeconds = 0;
    SharedText FolderPath;   // ends in '/'; the file is FolderPath + FileName
    ShortString Format;      // extension as found, without the dot
    int32_t PositionSeconds = 0;

    std::string FullPath() const { return FolderPath + FileName.View(); }
};

// Name of the record's ID3v1 genre; "Unknown" for every number outside 0..79.
std::string GenreName(const SongRecord& record);

// The comment for display: "No Information" when it is empty.
std::string CommentText(const SongRecord& record);
