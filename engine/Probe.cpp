// Cheap probe of a song file, opened once: our own header readers first,
// which need two reads for nearly every file; TagLib's fast audio
// properties (no decoding) over the same windows for every file they do
// not claim, and FFmpeg's word on whether such a file plays at all.
// Whatever the file's size, a probe reads a bounded amount of it.
#include "engine/Probe.h"

#include <algorithm>
#include <memory>

#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "engine/DecodeCheck.h"
#include "engine/Engine.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/SongBytesStream.h"
#include "engine/SongRate.h"

namespace {

// TagLib reports broken files on stderr in some builds; a damaged song is an
// ordinary event here and is reported through the error code instead.
class SilentDebugListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void SilenceTagLib()
{
    static SilentDebugListener listener;
    static bool installed = (TagLib::setDebugListener(&listener), true);
    (void)installed;
}

std::unique_ptr<TagLib::File> OpenByExtension(TagLib::IOStream& stream,
                                              const std::string& extension)
{
    constexpr auto style = TagLib::AudioProperties::Fast;
    if (extension == "mp3" || extension == "mp2" || extension == "mpga")
        return std::make_unique<TagLib::MPEG::File>(
            &stream, TagLib::ID3v2::FrameFactory::instance(), true, style);
    if (extension == "ogg" || extension == "oga")
        return std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, true, style);
    if (extension == "wma" || extension == "asf")
        return std::make_unique<TagLib::ASF::File>(&stream, true, style);
    if (extension == "wav")
        return std::make_unique<TagLib::RIFF::WAV::File>(&stream, true, style);
    return nullptr;
}

// What TagLib may read of a file: its head, where the first frame or page
// must be found, and its tail, where the last one and the tags are. TagLib
// searches a file for a frame from end to end, and a large file that is
// not what its name says (a FLAC named .mp3, zeros) froze the window for
// seconds; a file it cannot place within these windows cannot be opened.
class ProbeWindows : public SongBytes {
public:
    static constexpr uint64_t HeadBytes = 1 << 20;
    static constexpr uint64_t TailBytes = 128 << 10;  // the last Ogg page, APE and ID3v1 tags

    explicit ProbeWindows(SongBytes& file) : file_(file) {}

    uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        const uint64_t size = file_.Size();
        if (offset > size || count > size - offset)
            return false;
        const uint64_t tailStart = size > TailBytes ? size - TailBytes : 0;
        if (offset + count > HeadBytes && offset < tailStart)
            return false;
        return file_.ReadAt(offset, out, count);
    }

private:
    SongBytes& file_;
};

// The ASF header object's identifier, which opens every WMA file.
bool StartsAsAsf(SongBytes& bytes)
{
    static constexpr unsigned char HeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66,
                                                       0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA,
                                                       0x00, 0x62, 0xCE, 0x6C};
    unsigned char start[sizeof HeaderObject];
    return bytes.ReadAt(0, start, sizeof start) &&
           std::equal(start, start + sizeof start, HeaderObject);
}

bool ReadProperties(TagLib::File* file, ProbeResult& result)
{
    if (!file || !file->isValid() || !file->audioProperties())
        return false;
    const TagLib::AudioProperties& properties = *file->audioProperties();
    if (properties.sampleRate() <= 0 || properties.channels() <= 0 || properties.channels() > 32 ||
        properties.lengthInMilliseconds() < 0)
        return false;
    result.SampleRate = static_cast<uint32_t>(properties.sampleRate());
    result.Channels = static_cast<uint32_t>(properties.channels());
    if (auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*>(&properties);
        wav && wav->sampleFrames() > 0)
        result.LengthFrames = wav->sampleFrames();
    else
        result.LengthFrames =
            static_cast<uint64_t>(properties.lengthInMilliseconds()) * result.SampleRate / 1000;
    return true;
}

// Lower-case extension of `path` without the dot, which picks the reader;
// empty when it has none.
std::string ReaderExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return extension;
}

}  // namespace

void RefuseAbsurdRate(ProbeResult& result)
{
    if (result.ErrorCode != BASS_OK || IsSongRate(result.SampleRate))
        return;
    result.ErrorCode = BASS_ERROR_FREQ;
    result.SampleRate = 0;
    result.Channels = 0;
    result.LengthFrames = 0;
}

namespace {
// TagLib's probe; `mpeg` tells whether the parser that claimed the file was
// the MPEG audio one, by the name or by the contents.
ProbeResult ProbeWithTagLibNoting(SongBytes& bytes, const std::string& name, bool& mpeg)
{
    SilenceTagLib();
    ProbeResult result;
    ReadId3v1(bytes, result);
    ProbeWindows windows(bytes);
    SongBytesStream stream(windows, name);
    bool understood = false;
    const auto claim = [&](TagLib::File* file) {
        understood = ReadProperties(file, result);
        mpeg = understood && dynamic_cast<TagLib::MPEG::File*>(file) != nullptr;
    };
    if (auto file = OpenByExtension(stream, ReaderExtension(name)))
        claim(file.get());
    if (!understood) {
        // Wrong or unknown extension: let the contents decide. Without a
        // name, as the parser for the name's extension has had its turn.
        SongBytesStream unnamed(windows, "");
        TagLib::FileRef byContent(&unnamed, true, TagLib::AudioProperties::Fast);
        claim(byContent.file());
    }
    if (!understood)
        result.ErrorCode = BASS_ERROR_FILEFORM;
    else
        RefuseAbsurdRate(result);
    return result;
}

// A probe that found nothing that plays, keeping only the ID3v1 block.
ProbeResult Undecodable(const ProbeResult& probed)
{
    ProbeResult result;
    result.ErrorCode = BASS_ERROR_FILEFORM;
    result.HasId3v1 = probed.HasId3v1;
    result.Id3v1 = probed.Id3v1;
    return result;
}
}  // namespace

ProbeResult ProbeWithTagLib(SongBytes& bytes, const std::string& name)
{
    bool mpeg = false;
    return ProbeWithTagLibNoting(bytes, name, mpeg);
}

ProbeResult ProbeSongBytes(SongBytes& bytes, const std::string& name)
{
    ProbeResult result;
    const std::string extension = ReaderExtension(name);
    if (ProbeHeaders(bytes, extension, result))
        return result;
    // TagLib's ASF reader takes the length and format from the same header
    // objects as ours, and loops over the counts a damaged header claims (a
    // 300-byte file cost it a second and 60 MB): an ASF file is ours to judge.
    if (StartsAsAsf(bytes)) {
        if (extension != "wma" && extension != "asf" && ProbeHeaders(bytes, "wma", result))
            return result;
        result.ErrorCode = BASS_ERROR_FILEFORM;
        return result;
    }
    // TagLib searches for a frame it can parse and takes the first it finds,
    // even in random bytes (an MP3 of noise got 204 s). Such files are rare,
    // so FFmpeg decodes the start of each: what it cannot decode does not
    // play, and shows no length.
    bool mpeg = false;
    result = ProbeWithTagLibNoting(bytes, name, mpeg);
    if (result.ErrorCode != BASS_OK)
        return result;
    ProbeWindows windows(bytes);
    if (!DecodesFirstPackets(windows, name))
        return Undecodable(result);
    // TagLib's MPEG length is the first frame it found at that frame's
    // bitrate, right for a file with junk before its first frame and wrong
    // for noise, in which FFmpeg too may decode a few chance frames: the
    // frames the file holds give the length, and a file without a single
    // run of them is no MPEG audio.
    if (mpeg && !ProbeMp3Frames(bytes, result))
        return Undecodable(result);
    return result;
}

ProbeResult ProbeFile(const std::string& path)
{
    HeadTailFile file(path);
    if (!file.IsOpen()) {
        ProbeResult result;
        result.ErrorCode = BASS_ERROR_FILEOPEN;
        return result;
    }
    return ProbeSongBytes(file, path);
}
