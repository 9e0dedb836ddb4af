// Cheap probe of a song file, opened once: our own header readers first,
// which need two reads for nearly every file; TagLib's fast audio
// properties (no decoding) over the same windows for every file they do
// not claim.
#include "engine/Probe.h"

#include <algorithm>
#include <memory>

#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "engine/Engine.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/SongBytesStream.h"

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

std::unique_ptr<TagLib::File> OpenByExtension(TagLib::IOStream& stream, const std::string& extension)
{
    constexpr auto style = TagLib::AudioProperties::Fast;
    if (extension == "mp3" || extension == "mp2" || extension == "mpga")
        return std::make_unique<TagLib::MPEG::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), true, style);
    if (extension == "ogg" || extension == "oga")
        return std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, true, style);
    if (extension == "wma" || extension == "asf")
        return std::make_unique<TagLib::ASF::File>(&stream, true, style);
    if (extension == "wav")
        return std::make_unique<TagLib::RIFF::WAV::File>(&stream, true, style);
    return nullptr;
}

bool ReadProperties(TagLib::File* file, ProbeResult& result)
{
    if (!file || !file->isValid() || !file->audioProperties())
        return false;
    const TagLib::AudioProperties& properties = *file->audioProperties();
    if (properties.sampleRate() <= 0 || properties.sampleRate() > 768000 || properties.channels() <= 0 ||
        properties.channels() > 32 || properties.lengthInMilliseconds() < 0)
        return false;
    result.SampleRate = static_cast<uint32_t>(properties.sampleRate());
    result.Channels = static_cast<uint32_t>(properties.channels());
    if (auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*>(&properties); wav && wav->sampleFrames() > 0)
        result.LengthFrames = wav->sampleFrames();
    else
        result.LengthFrames = static_cast<uint64_t>(properties.lengthInMilliseconds()) * result.SampleRate / 1000;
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
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension;
}

}  // namespace

ProbeResult ProbeWithTagLib(SongBytes& bytes, const std::string& name)
{
    SilenceTagLib();
    ProbeResult result;
    ReadId3v1(bytes, result);
    SongBytesStream stream(bytes, name);
    bool understood = false;
    if (auto file = OpenByExtension(stream, ReaderExtension(name)))
        understood = ReadProperties(file.get(), result);
    if (!understood) {
        // Wrong or unknown extension: let the contents decide.
        stream.seek(0);
        TagLib::FileRef byContent(&stream, true, TagLib::AudioProperties::Fast);
        understood = ReadProperties(byContent.file(), result);
    }
    if (!understood)
        result.ErrorCode = BASS_ERROR_FILEFORM;
    return result;
}

ProbeResult ProbeSongBytes(SongBytes& bytes, const std::string& name)
{
    ProbeResult result;
    if (ProbeHeaders(bytes, ReaderExtension(name), result))
        return result;
    return ProbeWithTagLib(bytes, name);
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
