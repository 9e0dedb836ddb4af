// Ogg Vorbis: the identification packet on the first page gives rate and
// channels; the granule position of the stream's last page is its length
// in samples. A granule that the file's size cannot hold (a damaged page
// said 2^47, 101 years) is passed over for the page before it, where the
// decoder's own estimate of the length comes from too.
//
// Files joined with `cat` are chained streams, each link with a serial
// number and a rate of its own, played one after the other; when the last
// page is not of the first link, the pages are walked to add up the links.
#include <cstdint>
#include <vector>

#include "engine/BufferedSongBytes.h"
#include "engine/ByteOrder.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/ProbeCounters.h"

namespace {
constexpr size_t PageHeaderBytes = 27;
constexpr uint64_t NoGranule = ~uint64_t(0);
// A Vorbis packet gives at most 4096 frames (two halves of the longest
// block) and takes at least two bytes of the file (one of data, one of
// lacing): no bit rate gets more frames out of a byte.
constexpr uint64_t MostFramesPerByte = 2048;
// Pages looked at for the first audio packet; a cover picture in the
// comments spans a few hundred.
constexpr int MostHeaderPages = 1024;

bool IsPageStart(const unsigned char* p)
{
    return HasMark(p, "OggS") && p[4] == 0;  // version 0
}

struct Page {
    uint64_t Offset = 0;
    unsigned char Flags = 0;
    uint64_t Granule = NoGranule;
    uint32_t Serial = 0;
    size_t Segments = 0;
    unsigned char Lacing[255] = {};

    uint64_t Body() const { return Offset + PageHeaderBytes + Segments; }
    uint64_t End() const
    {
        uint64_t end = Body();
        for (size_t i = 0; i < Segments; ++i)
            end += Lacing[i];
        return end;
    }
    bool Continued() const { return (Flags & 0x01) != 0; }
    bool FirstOfStream() const { return (Flags & 0x02) != 0; }
};

// The page header and segment table at `offset`; false when no page starts there.
bool ReadPage(SongBytes& bytes, uint64_t offset, Page& page)
{
    unsigned char header[PageHeaderBytes];
    if (!bytes.ReadAt(offset, header, sizeof header) || !IsPageStart(header))
        return false;
    page.Offset = offset;
    page.Flags = header[5];
    page.Granule = LittleEndian64(header + 6);
    page.Serial = LittleEndian32(header + 14);
    page.Segments = header[26];
    return bytes.ReadAt(offset + PageHeaderBytes, page.Lacing, page.Segments);
}

// Channels and rate from the identification packet at the start of `page`'s
// body; false when it is not a Vorbis one.
bool ReadIdentification(SongBytes& bytes, const Page& page, uint32_t& channels,
                        uint32_t& sampleRate)
{
    unsigned char id[16];
    if (page.Segments == 0 || page.Lacing[0] < sizeof id ||
        !bytes.ReadAt(page.Body(), id, sizeof id) || !HasMark(id, "\x01vorbis") ||
        LittleEndian32(id + 7) != 0)
        return false;
    channels = id[11];
    sampleRate = LittleEndian32(id + 12);
    return channels != 0 && sampleRate != 0;
}

// True when an audio packet follows the three header packets of stream
// `first.Serial`: a file of headers alone plays nothing. The first page
// holds the identification packet alone; the comments and the setup
// follow, then the first audio packet, on a page of its own.
bool HasAudioPacket(SongBytes& bytes, const Page& first)
{
    if (first.Segments == 0 || first.Lacing[first.Segments - 1] == 255)
        return false;
    int packetsDone = 1;
    Page page;
    uint64_t offset = first.End();
    for (int pages = 0; pages < MostHeaderPages && ReadPage(bytes, offset, page); ++pages) {
        offset = page.End();
        if (page.Serial != first.Serial)
            continue;
        uint64_t at = page.Body();
        bool packetStart = !page.Continued();
        for (size_t i = 0; i < page.Segments; at += page.Lacing[i], ++i) {
            if (packetsDone >= 3 && packetStart && page.Lacing[i] > 0) {
                unsigned char type = 0;
                // An audio packet's first bit is 0; header packets' are 1.
                return bytes.ReadAt(at, &type, 1) && (type & 1) == 0;
            }
            packetStart = page.Lacing[i] < 255;
            if (packetStart)
                ++packetsDone;
        }
    }
    return false;
}

// The granule position of the last page of stream `serial` that starts
// within the last `span` bytes of the file; NoGranule when none does.
// `chained` tells whether the last page of all is of another stream.
uint64_t LastGranuleWithin(SongBytes& bytes, uint32_t serial, size_t span, bool& chained)
{
    const uint64_t size = bytes.Size();
    const uint64_t start = size > span ? size - span : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    if (!bytes.ReadAt(start, tail.data(), tail.size()))
        return NoGranule;
    bool last = true;
    for (size_t at = tail.size() >= PageHeaderBytes ? tail.size() - PageHeaderBytes + 1 : 0;
         at-- > 0;) {
        const unsigned char* page = tail.data() + at;
        if (!IsPageStart(page))
            continue;
        const bool ours = LittleEndian32(page + 14) == serial;
        if (last && !ours) {
            chained = true;
            return NoGranule;
        }
        last = false;
        if (!ours)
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
uint64_t LastGranule(SongBytes& bytes, uint32_t serial, bool& chained)
{
    constexpr size_t LargestPage = PageHeaderBytes + 255 + 255 * 255;
    for (const size_t span :
         {HeadTailFile::TailBytes, size_t(16384), LargestPage + 2 * Id3v1BlockSize}) {
        const uint64_t granule = LastGranuleWithin(bytes, serial, span, chained);
        if (granule != NoGranule || chained || bytes.Size() <= span)
            return granule;
    }
    return NoGranule;
}

// Where the next page starts at or after `offset`, within a page's length;
// false when none does. Damage between pages is passed over, as the
// decoder passes over it.
bool NextPage(SongBytes& bytes, uint64_t offset, Page& page)
{
    constexpr uint64_t Reach = PageHeaderBytes + 255 + 255 * 255;
    for (uint64_t at = offset; at < offset + Reach && at < bytes.Size(); ++at) {
        unsigned char mark[4];
        if (!bytes.ReadAt(at, mark, sizeof mark))
            return false;
        if (HasMark(mark, "OggS") && ReadPage(bytes, at, page))
            return true;
    }
    return false;
}

// The length of a chained file in frames at the first link's rate: the
// decoder plays each link at its own rate, so the links add up in seconds.
// Only the page headers and the identification packets are looked at.
uint64_t ChainedLength(SongBytes& file, uint32_t firstRate)
{
    ProbeCounts().ChainWalks.fetch_add(1, std::memory_order_relaxed);
    BufferedSongBytes bytes(file);
    double seconds = 0;
    uint32_t linkSerial = 0, linkRate = 0;
    uint64_t linkGranule = NoGranule;
    const auto endLink = [&] {
        if (linkRate != 0 && linkGranule != NoGranule)
            seconds += static_cast<double>(linkGranule) / linkRate;
        linkRate = 0;
        linkGranule = NoGranule;
    };
    Page page;
    for (uint64_t offset = 0; NextPage(bytes, offset, page); offset = page.End()) {
        uint32_t channels = 0, rate = 0;
        if (page.FirstOfStream() && ReadIdentification(bytes, page, channels, rate)) {
            endLink();
            linkSerial = page.Serial;
            linkRate = rate;
        } else if (page.Serial == linkSerial && page.Granule != NoGranule &&
                   page.Granule / MostFramesPerByte <= bytes.Size()) {
            linkGranule = page.Granule;
        }
    }
    endLink();
    return static_cast<uint64_t>(seconds * firstRate + 0.5);
}
}  // namespace

bool ProbeOggVorbisHeaders(SongBytes& bytes, ProbeResult& result)
{
    Page first;
    if (!ReadPage(bytes, 0, first) || !first.FirstOfStream())
        return false;
    uint32_t channels = 0, sampleRate = 0;
    if (!ReadIdentification(bytes, first, channels, sampleRate) || !HasAudioPacket(bytes, first))
        return false;
    bool chained = false;
    uint64_t length = LastGranule(bytes, first.Serial, chained);
    if (chained)
        length = ChainedLength(bytes, sampleRate);
    if (length == NoGranule)
        return false;
    result.SampleRate = sampleRate;
    result.Channels = channels;
    result.LengthFrames = length;
    return true;
}
