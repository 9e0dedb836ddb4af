/*
 * Runs a player on a manually driven audio engine and gives tests the steps to fill its playlist,
 * let output time pass and fire the timer tick. SetUp hooks the widgets into the state's seams, so
 * what a tick writes can be read back from labels, slider and meters. Rendering and ticking are
 * separate calls: sound moves on without the display until a test ticks.
 */
#include "tests/playback/PlayerFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ManualOutput.h"
#include "playback/TimerTick.h"
#include "tests/support/AudioFixtures.h"
#include "ui/LabelLine.h"
#include "ui/SliderPosition.h"

void PlayerFixture::SetUp()
{
    // A failure here skips the test body, as no stream could be opened without the engine.
    ASSERT_TRUE(EngineInitManual(OutputRate));
    state.SetStartValues();
    state.Dialogs = &dialogs;
    // A fixed seed makes random choices repeat from run to run.
    state.Random.seed(1);

    // The window is the parent of these widgets and deletes them, so the fixture keeps plain
    // pointers.
    activityText = new QLabel(&window);
    timeText = new QLabel(&window);
    positionBar = new QSlider(Qt::Horizontal, &window);
    positionBar->setRange(0, 100);
    leftMeter = new LevelMeter(&window);
    rightMeter = new LevelMeter(&window);
    playlistView = new SongListView(&window);
    playlistView->AddColumn(QStringLiteral("titel"), 100);

    GadgetSeams& seams = state.Seams;
    seams.ActivityText = new LabelLine(activityText);
    seams.TimeText = new LabelLine(timeText);
    seams.PositionBar = new SliderPosition(positionBar);
    seams.LeftLevelMeter = leftMeter;
    seams.RightLevelMeter = rightMeter;
    seams.PlaylistView = playlistView;
}

void PlayerFixture::TearDown()
{
    BASS_Free();
}

SongRecord& PlayerFixture::Append(const std::string& name)
{
    SongList& playlist = state.Playlist;
    // Selects the last song so that the new one lands at the end; an empty list gives -1.
    playlist.Select(playlist.Size() - 1);
    SongRecord& record = *playlist.Add();
    record.FileName = name;
    record.FolderPath = folder.Path();
    // Inserting at the new record's index keeps row numbers equal to list indexes.
    playlistView->Rows().InsertRow(playlist.Index(), QString::fromStdString(name));
    return record;
}

SongRecord& PlayerFixture::AddSong(const std::string& name, double seconds, int sampleRate,
                                   int channels, double frequency, int amplitude)
{
    WriteWavFile(folder / name, sampleRate, channels, seconds, nullptr, frequency, amplitude);
    SongRecord& record = Append(name);
    const std::string path = record.FullPath();
    record.Stream = BASS_StreamCreateFile(0, path.c_str(), 0, 0, BASS_SAMPLE_FX);
    EXPECT_NE(record.Stream, 0u) << name;
    const QWORD bytes = BASS_ChannelGetLength(record.Stream, BASS_POS_BYTE);
    // lround takes halves away from zero, so 2.5 s becomes 3, whereas the tick rounds positions to
    // even.
    record.LengthSeconds =
        static_cast<int32_t>(std::lround(BASS_ChannelBytes2Seconds(record.Stream, bytes)));
    return record;
}

SongRecord& PlayerFixture::AddUnplayableSong(const std::string& name)
{
    SongRecord& record = Append(name);
    const std::string path = record.FullPath();  // never written
    record.Stream = BASS_StreamCreateFile(0, path.c_str(), 0, 0, BASS_SAMPLE_FX);
    EXPECT_EQ(record.Stream, 0u);
    return record;
}

void PlayerFixture::Render(double seconds)
{
    PeakOf(seconds);
}

int PlayerFixture::PeakOf(double seconds)
{
    // In slices, so that long stretches never need one huge buffer.
    constexpr DWORD sliceFrames = 4410;
    // For example, 0.25 s is 11025 frames, rendered as 4410, 4410 and 2205; the min keeps the
    // unsigned count from wrapping below zero.
    auto frames = static_cast<DWORD>(std::lround(seconds * OutputRate));
    int peak = 0;
    while (frames > 0) {
        const DWORD now = std::min(frames, sliceFrames);
        // The peak is an int because -32768 counts as 32768, which int16_t cannot hold.
        for (int16_t sample : EngineRenderManual(now))
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        frames -= now;
    }
    return peak;
}

void PlayerFixture::Tick()
{
    // 123 is the timer number the tick answers to; 122 and 124 are ignored.
    Send(TimerEvent, 123);
}

void PlayerFixture::Send(int kind, int source)
{
    Event event;
    event.Kind = kind;
    event.Source = source;
    TimerTick(state, event);
}
