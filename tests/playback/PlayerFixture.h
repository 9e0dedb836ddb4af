// A player without the main window: fresh global state, the gadgets the
// playback code writes, recorded message boxes, and the engine over its
// manual output so that time passes only when a test renders frames.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <string>

#include "core/Event.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/LevelMeter.h"
#include "ui/SongListView.h"

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr int OutputRate = 44100;

    void SetUp() override;
    void TearDown() override;

    // Appends a playlist song made from a WAV of `seconds` (16-bit PCM) and
    // a row for it; the song's stream is opened as a list's song is.
    SongRecord& AddSong(const std::string& name, double seconds, int sampleRate = 44100,
                        int channels = 2, double frequency = 440.0, int amplitude = 16000);
    // Appends a song whose file could not be opened (stream 0).
    SongRecord& AddUnplayableSong(const std::string& name);

    SongRecord& Song(int index) { return *state.Playlist.At(index); }

    // Lets `seconds` of output time pass.
    void Render(double seconds);
    // Renders `seconds` of output and returns the largest absolute sample.
    int PeakOf(double seconds);

    void Tick();
    void Send(int kind, int source);

    QWORD Position(int index) { return BASS_ChannelGetPosition(Song(index).Stream, BASS_POS_BYTE); }
    DWORD Activity(int index) { return BASS_ChannelIsActive(Song(index).Stream); }
    // Started and neither paused nor ended; a song is playing, not stalled,
    // from the moment its start returns.
    bool Running(int index) { return Activity(index) == BASS_ACTIVE_PLAYING; }
    QString ActivityText() const { return activityText->text(); }
    QString TimeText() const { return timeText->text(); }

    TempFolder folder;
    RecordingDialogs dialogs;
    GlobalState state;
    QWidget window;
    QLabel* activityText = nullptr;
    QLabel* timeText = nullptr;
    QSlider* positionBar = nullptr;
    LevelMeter* leftMeter = nullptr;
    LevelMeter* rightMeter = nullptr;
    SongListView* playlistView = nullptr;

private:
    SongRecord& Append(const std::string& name);
};
