// Ogg Vorbis: the identification packet on the first page gives rate and
// channels; the granule position of the stream's last page is its length
// in samples. A granule that the file's size cannot hold (a damaged page
// said 2^47, 101 years) is passed over for the page before it, where the
// decoder's own estimate of the length comes from too.
#include <cstdint>
#include <vector>

#include "engine/ByteOrder.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"

namespace {
constexpr size_t PageHeaderBytes = 27;
constexpr uint64_t NoGranule = ~uint64_t(0);
// A Vorbis packet gives at most 4096 frames (two halves of the longest
// block) and takes at least two bytes of the file (one of data, one of
// lacing): no bit rate gets more frames out of a byte.
constexpr uint64_t MostFramesPerByte = 2048;

bool IsPageStart(const unsigned char* p)
{
    return HasMark(p, "OggS") && p[4] == 0;  // version 0
}

// The granule position of the last page of stream `serial` that starts
// within the last `span` bytes of the file; NoGranule when none does.
uint64_t LastGranuleWithin(SongBytes& bytes, uint32_t serial, size_t span)
{
    const uint64_t size = bytes.Size();
    const uint64_t start = size > span ? size - span : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    if (!bytes.ReadAt(start, tail.data(), tail.size()))
        return NoGranule;
    for (size_t at = tail.size() >= PageHeaderBytes ? tail.size() - PageHeaderBytes + 1 : 0;
         at-- > 0;) {
        const unsigned char* page = tail.data() + at;
        if (!IsPageStart(page) || LittleEndian32(page + 14) != serial)
            continue;
        const uint64_t granule = LittleEndian64(page + 6);
        if (granule != NoGranule && granule / MostFramesPerByte <= size)
            return granule;
    }
    return NoGranule;
}

// The last page usually starts in the tail window the file was opened
// with; a page can be up to 64 KB long, so look further back, in steps,
// before giving up.
uint64_t LastGranule(SongBytes& bytes, uint32_t serial)
{
    constexpr size_t LargestPage = PageHeaderBytes + 255 + 255 * 255;
    for (const size_t span :
         {HeadTailFile::TailBytes, size_t(16384), LargestPage + 2 * Id3v1BlockSize}) {
        const uint64_t granule = LastGranuleWithin(bytes, serial, span);
        if (granule != NoGranule || bytes.Size() <= span)
            return granule;
    }
    return NoGranule;
}
}  // namespace

bool ProbeOggVorbisHeaders(SongBytes& bytes, ProbeResult& result)
{
    // First page: one segment table, then the identification packet
    // "\x01vorbis", version 0, channels, sample rate.
    unsigned char page[PageHeaderBytes + 255];
    if (!bytes.ReadAt(0, page, PageHeaderBytes) || !IsPageStart(page) || (page[5] & 0x02) == 0)
        return false;
    const size_t segments = page[26];
    if (!bytes.ReadAt(PageHeaderBytes, page + PageHeaderBytes, segments))
        return false;
    unsigned char id[16];
    if (!bytes.ReadAt(PageHeaderBytes + segments, id, sizeof id) || !HasMark(id, "\x01vorbis") ||
        LittleEndian32(id + 7) != 0)
        return false;
    const uint32_t channels = id[11];
    const uint32_t sampleRate = LittleEndian32(id + 12);
    if (channels == 0 || sampleRate == 0)
        return false;
    const uint64_t granule = LastGranule(bytes, LittleEndian32(page + 14));
    if (granule == NoGranule)
        return false;
    result.SampleRate = sampleRate;
    result.Channels = channels;
    result.LengthFrames = granule;
    return true;
}
