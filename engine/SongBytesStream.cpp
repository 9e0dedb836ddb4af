#include "engine/SongBytesStream.h"

#include <algorithm>

TagLib::ByteVector SongBytesStream::readBlock(unsigned long length)
{
    const long size = static_cast<long>(bytes_.Size());
    if (position_ >= size || length == 0)
        return {};
    const long count = std::min(static_cast<long>(length), size - position_);
    TagLib::ByteVector out(static_cast<unsigned int>(count), '\0');
    if (!bytes_.ReadAt(static_cast<uint64_t>(position_), out.data(), static_cast<size_t>(count)))
        return {};  // a read error or a file that shrank: as if at its end
    position_ += count;
    return out;
}

void SongBytesStream::seek(long offset, Position position)
{
    long base = 0;
    if (position == Current)
        base = position_;
    else if (position == End)
        base = static_cast<long>(bytes_.Size());
    position_ = std::max(0L, base + offset);
}
