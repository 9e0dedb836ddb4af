#include "engine/SongBytesStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>

TagLib::ByteVector SongBytesStream::readBlock(unsigned long length)
{
    const uint64_t size = bytes_.Size();
    const auto at = static_cast<uint64_t>(position_);
    if (at >= size || length == 0)
        return {};
    // TagLib passes on whatever a damaged size field says, up to 2^64 - 1:
    // never more than the file has left, nor than a ByteVector can hold.
    const uint64_t count = std::min<uint64_t>({length, size - at, UINT_MAX});
    TagLib::ByteVector out(static_cast<unsigned int>(count), '\0');
    if (!bytes_.ReadAt(at, out.data(), static_cast<size_t>(count)))
        return {};  // a read error or a file that shrank: as if at its end
    position_ += static_cast<long>(count);
    return out;
}

void SongBytesStream::seek(long offset, Position position)
{
    long base = 0;
    if (position == Current)
        base = position_;
    else if (position == End)
        base = static_cast<long>(bytes_.Size());
    // Offsets come from the file too; one that runs past either end stops there.
    long target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset > 0 ? LONG_MAX : 0;
    position_ = std::max(0L, target);
}
