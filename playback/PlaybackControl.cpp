// Start, pause, stop and seek of the playlist's songs, and the volume and pan
// hand-over. Only PlaySong reports engine failures; the rest is fire and forget.
#include "playback/PlaybackControl.h"

#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "playback/AudioErrorText.h"

namespace {

// One step of the seek buttons, in bytes of decoded audio.
constexpr QWORD SeekStepBytes = 400000;

void ReportEngineError(GlobalState& state, int code)
{
    if (code != BASS_OK)
        ShowMessage(state,
                    QStringLiteral("Error: ") + QString::fromStdString(AudioErrorText(code)));
}

void ClearTimeText(GlobalState& state)
{
    if (state.Seams.TimeText != nullptr)
        state.Seams.TimeText->SetText(QString());
}

float VolumeValue(const GlobalState& state)
{
    return static_cast<float>(state.Volume) / 100.0f;
}

float PanValue(const GlobalState& state)
{
    return static_cast<float>(state.Pan) / 100.0f;
}

}  // namespace

SongRecord* PlayingSong(GlobalState& state)
{
    if (state.PlayingIndex == -1)
        return nullptr;
    return state.Playlist.Current();
}

void PlaySong(GlobalState& state, SongRecord& record)
{
    if (record.StartPending != 1)
        return;
    record.StartPending = 0;

    // Each failure gets its own box and the start goes on: a song whose file
    // could not be opened thus yields three boxes in a row.
    if (!BASS_ChannelPlay(record.Stream, 1))
        ReportEngineError(state, BASS_ErrorGetCode());
    BASS_ChannelSetAttribute(record.Stream, BASS_ATTRIB_PAN, PanValue(state));
    ReportEngineError(state, BASS_ErrorGetCode());
    BASS_ChannelSetAttribute(record.Stream, BASS_ATTRIB_VOL, VolumeValue(state));
    ReportEngineError(state, BASS_ErrorGetCode());
}

void StartPlaylistSong(GlobalState& state, int32_t index)
{
    SongRecord* record = state.Playlist.Select(index);
    if (record == nullptr)
        return;
    state.PlayingIndex = index;
    record->StartPending = 1;
    PlaySong(state, *record);
    state.PlayerState = Playing;
}

void PauseOrResume(GlobalState& state, SongRecord& record)
{
    switch (BASS_ChannelIsActive(record.Stream)) {
    case BASS_ACTIVE_PLAYING:
        BASS_ChannelPause(record.Stream);
        ClearTimeText(state);
        state.PlayerState = Paused;
        break;
    case BASS_ACTIVE_STALLED:
        BASS_ChannelPlay(record.Stream, 1);
        ClearTimeText(state);
        state.PlayerState = Playing;
        break;
    case BASS_ACTIVE_PAUSED:
        BASS_ChannelPlay(record.Stream, 0);
        ClearTimeText(state);
        state.PlayerState = Playing;
        break;
    default:
        break;
    }
}

void StopSong(GlobalState& state, SongRecord& record)
{
    if (state.PlayingIndex == -1)
        return;
    BASS_ChannelStop(record.Stream);
    ClearTimeText(state);
    record.StartPending = 0;
    state.PlayingIndex = -1;
    if (LevelDisplay* meter = state.Seams.LeftLevelMeter)
        meter->SetValue(0);
    if (LevelDisplay* meter = state.Seams.RightLevelMeter)
        meter->SetValue(0);
}

void StopPlaylistSong(GlobalState& state)
{
    if (SongRecord* current = state.Playlist.Current())
        StopSong(state, *current);
}

void StopPlayingSong(GlobalState& state)
{
    if (SongRecord* playing = state.Playlist.Select(state.PlayingIndex)) {
        StopSong(state, *playing);
        state.PlayerState = Stopped;
    }
}

// No bound checks: the engine refuses a target outside the stream (a step
// back from near the start wraps around to a huge value) and the song goes
// on where it was.
void SeekBack(SongRecord& record)
{
    const QWORD position = BASS_ChannelGetPosition(record.Stream, BASS_POS_BYTE);
    BASS_ChannelSetPosition(record.Stream, position - SeekStepBytes, BASS_POS_BYTE);
}

void SeekForward(SongRecord& record)
{
    const QWORD position = BASS_ChannelGetPosition(record.Stream, BASS_POS_BYTE);
    BASS_ChannelSetPosition(record.Stream, position + SeekStepBytes, BASS_POS_BYTE);
}

void SeekToSecond(SongRecord& record, double seconds)
{
    BASS_ChannelSetPosition(record.Stream, BASS_ChannelSeconds2Bytes(record.Stream, seconds),
                            BASS_POS_BYTE);
}

void ApplyVolume(GlobalState& state)
{
    if (SongRecord* record = PlayingSong(state))
        BASS_ChannelSetAttribute(record->Stream, BASS_ATTRIB_VOL, VolumeValue(state));
}

void ApplyPan(GlobalState& state)
{
    if (SongRecord* record = PlayingSong(state))
        BASS_ChannelSetAttribute(record->Stream, BASS_ATTRIB_PAN, PanValue(state));
}
