/*
 * Writes the small album of WAV files, with tone and loudness either the same for all tagged songs
 * or rising with the song number.
 */
#include "tests/support/TestAlbum.h"

#include <filesystem>

#include "tests/support/AudioFixtures.h"

void WriteTestAlbum(const std::string& music, const TestAlbum& album)
{
    const std::string folder = music + "Album/";
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= 3; ++i) {
        Id3v1Fields tag;
        tag.Title = "Song " + std::to_string(i);
        tag.Artist = "Band";
        tag.Album = "Album";
        tag.Year = "1999";
        tag.Genre = 17;
        const double frequency = album.LoudnessBySong ? 440.0 * i : 440.0;
        // By song, number 3 gets 1320 Hz and 27000.
        const int amplitude = album.LoudnessBySong ? 9000 * i : 20000;
        WriteWavFile(folder + "0" + std::to_string(i) + " track.wav", 44100, 2, album.Seconds, &tag,
                     frequency, amplitude);
    }
    // One second long whatever Seconds says.
    if (album.WithUntaggedSong)
        WriteWavFile(folder + "untagged.wav", 44100, 2, 1.0);
}
