// Each song is its eight texts, each as its length and its bytes, then its
// likes and genre.
#include "store/PendingSongs.h"

#include <cstring>
#include <initializer_list>

namespace {

// Room kept after a commit; a larger buffer (songs that waited long for a
// paint) is let go.
constexpr std::size_t KeptRoom = 1 << 20;

}  // namespace

void PendingSongs::AddNumber(int32_t number)
{
    buffer_.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PendingSongs::AddText(std::string_view text)
{
    // The length goes first, so a text may hold any byte, even zero; it must fit in an int32_t.
    // "abc" takes 7 bytes, an empty text 4.
    AddNumber(static_cast<int32_t>(text.size()));
    buffer_.append(text);
}

PendingSongs::Row PendingSongs::RowOf(const SongRecord& record)
{
    // Filled by position: the order must be that of Row's fields, and two swapped texts would
    // still compile.
    return {record.FileName,      record.FolderPath,   record.Format,      record.Title.Text(),
            record.Artist.Text(), record.Album.Text(), record.Year.Text(), record.Comment.Text(),
            record.Likes,         record.Genre};
}

void PendingSongs::Add(const SongRecord& record)
{
    const Row row = RowOf(record);
    // RowAt reads in this same order, so change both together. A song with eight empty texts takes
    // 40 bytes.
    for (const std::string_view text : {row.FileName, row.FolderPath, row.Format, row.Title,
                                        row.Artist, row.Album, row.Year, row.Comment})
        AddText(text);
    AddNumber(row.Likes);
    AddNumber(row.Genre);
    ++count_;
}

void PendingSongs::Clear()
{
    buffer_.clear();
    // Shrinking comes after the clear, so no songs are copied into a smaller block.
    if (buffer_.capacity() > KeptRoom)
        buffer_.shrink_to_fit();
    count_ = 0;
}

// Nothing is checked against the buffer's end: the offset must be a row's start, as ForEach
// ensures by starting at 0 and stopping after count_ rows.
PendingSongs::Row PendingSongs::RowAt(std::size_t& at) const
{
    const auto number = [&] {
        int32_t value = 0;
        // Copied bytewise because a number after a 3-byte text is not aligned.
        std::memcpy(&value, buffer_.data() + at, sizeof value);
        at += sizeof value;
        return value;
    };
    const auto text = [&] {
        const auto size = static_cast<std::size_t>(number());
        const std::string_view value(buffer_.data() + at, size);
        at += size;
        return value;
    };
    Row row;
    row.FileName = text();
    row.FolderPath = text();
    row.Format = text();
    row.Title = text();
    row.Artist = text();
    row.Album = text();
    row.Year = text();
    row.Comment = text();
    row.Likes = number();
    row.Genre = number();
    return row;
}
