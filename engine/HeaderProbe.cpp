// Picks the header reader by extension and reads the ID3v1 block, which
// the MPEG reader needs to know where the audio ends.
#include "engine/HeaderProbe.h"

#include <array>

void ReadId3v1(SongBytes& bytes, ProbeResult& result)
{
    std::array<char, Id3v1BlockSize> block{};
    // The size test comes first because the subtraction is unsigned: a 100-byte file would wrap to
    // a huge offset instead of failing.
    if (bytes.Size() < Id3v1BlockSize ||
        !bytes.ReadAt(bytes.Size() - Id3v1BlockSize, block.data(), block.size()))
        return;
    if (block[0] != 'T' || block[1] != 'A' || block[2] != 'G')
        return;
    result.Id3v1 = block;
    result.HasId3v1 = true;
}

bool ProbeHeaders(SongBytes& bytes, const std::string& extension, ProbeResult& result)
{
    bool (*reader)(SongBytes&, ProbeResult&) = nullptr;
    if (extension == "mp3" || extension == "mp2" || extension == "mpga")
        reader = ProbeMp3Headers;
    else if (extension == "ogg" || extension == "oga")
        reader = ProbeOggVorbisHeaders;
    else if (extension == "wma" || extension == "asf")
        reader = ProbeAsfHeaders;
    else if (extension == "wav")
        reader = ProbeWavHeaders;
    if (reader == nullptr)
        return false;
    // Everything is gathered in a local copy, so a false return leaves the caller's result
    // untouched, even when the ID3v1 block was already found.
    ProbeResult probed;
    ReadId3v1(bytes, probed);
    if (!reader(bytes, probed) || probed.Channels == 0 || probed.Channels > 32 ||
        probed.SampleRate == 0)
        return false;
    // Runs only once the file is recognised; a refused rate still returns true, with the refusal
    // carried in the result.
    RefuseAbsurdRate(probed);
    result = probed;
    return true;
}
