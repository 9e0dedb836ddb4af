// The album the tests that drive the whole window import and play: in
// MUSIC/Album/, "01 track.wav" to "03 track.wav" (44,100 Hz stereo) tagged
// "Song 1" to "Song 3" by "Band" on "Album", 1999, genre 17 (Rock).
#pragma once

#include <string>

struct TestAlbum {
    double Seconds = 2.0;  // the length of each tagged song
    // Song i at 440·i Hz and 9000·i loud, so that the meters tell which one
    // plays; otherwise all three at 440 Hz and 20000.
    bool LoudnessBySong = false;
    bool WithUntaggedSong = true;  // "untagged.wav" of one second, without a tag
};

// `music` is a folder path ending in '/'.
void WriteTestAlbum(const std::string& music, const TestAlbum& album = {});
