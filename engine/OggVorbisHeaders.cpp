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
#include <cstring>
#include <vector>

#include "engine/BufferedSongBytes.h"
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

struct Page {
    uint64_t Offset = 0;
    unsigned char Flags = 0;
    uint64_t Granule = NoGranule;
    uint32_t Serial = 0;
    uint32_t Sequence = 0;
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

void ParsePageHeader(const unsigned char* header, uint64_t offset, Page& page)
{
    page.Offset = offset;
    page.Flags = header[5];
    page.Granule = LittleEndian64(header + 6);
    page.Serial = LittleEndian32(header + 14);
    page.Sequence = LittleEndian32(header + 18);
    page.Segments = header[26];
}

// The page header and segment table at `offset`, when they end by `limit`;
// false when no page starts there.
bool ReadPage(SongBytes& bytes, uint64_t offset, Page& page, uint64_t limit = ~uint64_t(0))
{
    unsigned char header[PageHeaderBytes];
    if (offset + PageHeaderBytes > limit || !bytes.ReadAt(offset, header, sizeof header) ||
        !IsPageStart(header))
        return false;
    ParsePageHeader(header, offset, page);
    return page.Body() <= limit &&
           bytes.ReadAt(offset + PageHeaderBytes, page.Lacing, page.Segments);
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

// Where the audio starts: the sequence number of the first page with an
// audio packet. The first page holds the identification packet alone; the
// comments and the setup follow, then the audio, on a page of its own.
struct AudioStart {
    bool Known = false;
    uint32_t Sequence = 0;
};

// Follows the header packets of stream `first.Serial` through the head of
// the file, which was read with the first page, and no further (large
// comments, a cover picture, leave the start unknown). False when what
// follows the three headers there is not an audio packet.
bool FindAudioStart(SongBytes& bytes, const Page& first, AudioStart& start)
{
    if (first.Segments == 0 || first.Lacing[first.Segments - 1] == 255)
        return false;
    int packetsDone = 1;
    uint32_t lastHeaderPage = first.Sequence;
    Page page;
    for (uint64_t offset = first.End(); packetsDone < 3;) {
        if (!ReadPage(bytes, offset, page, HeadTailFile::HeadBytes))
            return true;
        offset = page.End();
        if (page.Serial != first.Serial)
            continue;
        bool packetStart = !page.Continued();
        uint64_t at = page.Body();
        for (size_t i = 0; i < page.Segments; at += page.Lacing[i], ++i) {
            if (packetsDone >= 3 && packetStart && page.Lacing[i] > 0) {
                // An audio packet's first bit is 0; header packets' are 1.
                unsigned char type = 0;
                if (at >= HeadTailFile::HeadBytes || !bytes.ReadAt(at, &type, 1))
                    break;
                return (type & 1) == 0;
            }
            packetStart = page.Lacing[i] < 255;
            packetsDone += packetStart;
        }
        lastHeaderPage = page.Sequence;
    }
    start.Known = true;
    start.Sequence = lastHeaderPage + 1;
    return true;
}

// The stream's last page as the tail shows it.
struct LastPage {
    uint64_t Granule = NoGranule;
    uint32_t Sequence = 0;
    bool Empty = false;       // no packet data at all, as some muxers end a stream
    bool HoldsAudio = false;  // a packet of some length, and not a header

    // Whether the stream holds sound, as far as this page and where the
    // audio starts can tell.
    bool EndsAudio(const AudioStart& audio) const
    {
        if (!audio.Known)
            return HoldsAudio;
        // An empty page after the headers ends audio only when a page came
        // between them.
        return Empty ? Sequence > audio.Sequence : HoldsAudio && Sequence >= audio.Sequence;
    }
};

// Reads `page`, which starts at `at` in `tail`, for LastPage.
LastPage ReadLastPage(const std::vector<unsigned char>& tail, size_t at)
{
    Page page;
    ParsePageHeader(tail.data() + at, 0, page);
    LastPage last{page.Granule, page.Sequence, false, false};
    const size_t body = at + PageHeaderBytes + page.Segments;
    if (body > tail.size())
        return last;
    bool data = false;
    for (size_t i = 0; i < page.Segments; ++i)
        data = data || tail[at + PageHeaderBytes + i] > 0;
    last.Empty = !data;
    // A page that goes on with an earlier packet cannot say of what kind it is.
    last.HoldsAudio = data && page.Granule > 0 &&
                      (page.Continued() || (body < tail.size() && (tail[body] & 1) == 0));
    return last;
}

// The last page of stream `serial` that starts within the last `span`
// bytes of the file and has a granule the file can hold; Granule is
// NoGranule when none does. `chained` tells whether the last page of all
// is of another stream.
LastPage LastPageWithin(SongBytes& bytes, uint32_t serial, size_t span, bool& chained)
{
    const uint64_t size = bytes.Size();
    const uint64_t start = size > span ? size - span : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    if (!bytes.ReadAt(start, tail.data(), tail.size()))
        return {};
    bool last = true;
    // From the end back, each "O" that may start a page header: the search
    // for one is most of what a probe of an Ogg file costs.
    for (size_t end = tail.size() >= PageHeaderBytes ? tail.size() - PageHeaderBytes + 1 : 0;
         end > 0;) {
        const void* found = ::memrchr(tail.data(), 'O', end);
        if (found == nullptr)
            break;
        const unsigned char* page = static_cast<const unsigned char*>(found);
        const auto at = static_cast<size_t>(page - tail.data());
        end = at;
        if (!IsPageStart(page))
            continue;
        const bool ours = LittleEndian32(page + 14) == serial;
        if (last && !ours) {
            chained = true;
            return {};
        }
        last = false;
        if (!ours)
            continue;
        const uint64_t granule = LittleEndian64(page + 6);
        if (granule != NoGranule && granule / MostFramesPerByte <= size)
            return ReadLastPage(tail, at);
    }
    return {};
}

// The last page usually starts in the tail window the file was opened
// with; a page can be up to 64 KB long, so look further back, in steps,
// before giving up.
LastPage FindLastPage(SongBytes& bytes, uint32_t serial, bool& chained)
{
    constexpr size_t LargestPage = PageHeaderBytes + 255 + 255 * 255;
    for (const size_t span :
         {HeadTailFile::TailBytes, size_t(16384), LargestPage + 2 * Id3v1BlockSize}) {
        const LastPage page = LastPageWithin(bytes, serial, span, chained);
        if (page.Granule != NoGranule || chained || bytes.Size() <= span)
            return page;
    }
    return {};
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
    AudioStart audio;
    if (!ReadIdentification(bytes, first, channels, sampleRate) ||
        !FindAudioStart(bytes, first, audio))
        return false;
    bool chained = false;
    const LastPage last = FindLastPage(bytes, first.Serial, chained);
    uint64_t length = last.Granule;
    if (chained) {
        length = ChainedLength(bytes, sampleRate);
        if (length == 0)
            return false;
    } else if (!last.EndsAudio(audio)) {
        // Headers alone, or a last page that holds no sound: a file of
        // nothing to play, whatever length it claims.
        return false;
    }
    if (length == NoGranule)
        return false;
    result.SampleRate = sampleRate;
    result.Channels = channels;
    result.LengthFrames = length;
    return true;
}
