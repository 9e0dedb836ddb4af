// Each song is its eight texts, each as its length and its bytes, then its
// likes and genre.
#include "core/PendingSongs.h"

#include <cstring>

namespace {

// Room kept after a batch; a larger buffer (a batch that ran long without
// a paint) is let go.
constexpr std::size_t KeptRoom = 1 << 20;

// Walks the buffer from the front without checking for its end, so the calls must repeat the order
// of the writes in Add exactly.
class Reader {
public:
    explicit Reader(const std::string& buffer) : buffer_(buffer) {}

    int32_t Number()
    {
        int32_t number = 0;
        // Copied as bytes because a number can follow a text of any length and so may lie
        // unaligned.
        std::memcpy(&number, buffer_.data() + at_, sizeof number);
        at_ += sizeof number;
        return number;
    }

    std::string_view Text()
    {
        const auto size = static_cast<std::size_t>(Number());
        // The view points into the buffer, so it holds only until the buffer changes.
        const std::string_view text(buffer_.data() + at_, size);
        at_ += size;
        return text;
    }

private:
    const std::string& buffer_;
    std::size_t at_ = 0;
};

}  // namespace

void PendingSongs::AddNumber(int32_t number)
{
    buffer_.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PendingSongs::AddText(std::string_view text)
{
    // The length goes first, so a text needs no end mark: "abc" takes 7 bytes, 4 for the length
    // and 3 for the text.
    AddNumber(static_cast<int32_t>(text.size()));
    buffer_.append(text);
}

void PendingSongs::Add(const SongRecord& record)
{
    AddText(record.FileName);
    AddText(record.FolderPath);
    AddText(record.Format);
    AddText(record.Title.Text());
    AddText(record.Artist.Text());
    AddText(record.Album.Text());
    AddText(record.Year.Text());
    AddText(record.Comment.Text());
    AddNumber(record.Likes);
    AddNumber(record.Genre);
    ++count_;
}

void PendingSongs::Clear()
{
    buffer_.clear();
    // clear() normally leaves the capacity in place, so the next batch can reuse it without
    // allocating.
    if (buffer_.capacity() > KeptRoom)
        buffer_.shrink_to_fit();
    count_ = 0;
}

std::vector<SongRecord> PendingSongs::Records() const
{
    // The count alone says how many songs to read; with none added the vector is empty and the
    // buffer stays unread.
    std::vector<SongRecord> records(count_);
    Reader read(buffer_);
    for (SongRecord& record : records) {
        record.FileName = read.Text();
        record.FolderPath = read.Text();
        record.Format = read.Text();
        record.Title.Set(read.Text());
        record.Artist.Set(read.Text());
        record.Album.Set(read.Text());
        record.Year.Set(read.Text());
        record.Comment.Set(read.Text());
        record.Likes = read.Number();
        record.Genre = read.Number();
    }
    return records;
}
