// The 10 ms tick: first the end check of the playing song, then the display
// by player state. It runs up to a hundred times a second, so it only hands a
// widget a text or value that differs from what the widget shows: an
// unchanged display costs no repaint. When nothing it shows can change any
// more until the next event, it lets the timer rest; while the current song
// sounds, the engine's sends bring the ticks instead (core/TickSwitch.h).
#include "playback/TimerTick.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Event.h"
#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"
#include "core/StreamLength.h"
#include "engine/Engine.h"
#include "playback/NextSong.h"
#include "playback/PlayTimeText.h"
#include "playback/PlayingTexts.h"

namespace {

constexpr DWORD NoLevel = 0xFFFFFFFF;
constexpr int LevelLimit = 32768;

void ShowText(TextLine* line, const QString& text)
{
    if (line != nullptr && line->Text() != text)
        line->SetText(text);
}

void ShowLevel(LevelDisplay* meter, int level)
{
    if (meter == nullptr)
        return;
    meter->SetValue(level);
    meter->SetBarColor(LevelColor(level));
}

// A file can hold more or less sound than its headers said: the engine
// corrects the length as the song decodes, and the record follows it, so
// that the bar's maximum, the total time and the media player's metadata
// go with the sound. Only in memory: the database keeps no length. One
// engine call a tick while the length stays as it is.
void FollowLength(SongRecord& record, PlayingTexts& texts)
{
    const QWORD bytes = BASS_ChannelGetLength(record.Stream, BASS_POS_BYTE);
    if (BASS_ErrorGetCode() != BASS_OK || !texts.LengthChanged(record.Stream, bytes))
        return;
    const int32_t length = StreamLengthSeconds(record.Stream, bytes);
    if (BASS_ErrorGetCode() == BASS_OK)
        record.LengthSeconds = length;
}

// The display while a song plays: position, bar, meters, name and time.
void ShowPlayingSong(GlobalState& state, SongRecord& record)
{
    if (!state.PlayingTexts)
        state.PlayingTexts = std::make_shared<PlayingTexts>();
    PlayingTexts& texts = *state.PlayingTexts;
    const QWORD bytes = BASS_ChannelGetPosition(record.Stream, BASS_POS_BYTE);
    record.PositionSeconds = RoundToWholeSeconds(BASS_ChannelBytes2Seconds(record.Stream, bytes));
    FollowLength(record, texts);

    // The bar leaves an unchanged range or value alone (no repaint).
    if (PositionDisplay* bar = state.Seams.PositionBar) {
        bar->SetMaximum(record.LengthSeconds);
        bar->SetValue(record.PositionSeconds);
    }
    UpdateLevelMeters(state, record.Stream);
    ShowText(state.Seams.ActivityText, texts.Activity(record.FileName));
    ShowText(state.Seams.TimeText, texts.PlayTime(record.PositionSeconds, record.LengthSeconds));
}

// What has to bring the next tick, as long as no other event comes.
// - Nothing (the next event): in the states whose only text is fixed, and
//   while playing when the current song has ended and is the last one (its
//   end position stays, and an ended stream gives no level, so the meters
//   keep theirs).
// - The engine's sound: while the current song sounds (playing, or waiting
//   for its decoder), its position, levels and end move only when the output
//   sends frames, and each send brings a tick, the one that sends its last
//   frame included.
// - The timer: a start still pending, a paused stream, or a song that does
//   not sound and is not the last (the next tick passes it over).
TickSource NextTickSource(GlobalState& state)
{
    if (state.PlayerState != Playing)
        return TickSource::NextEvent;
    SongList& playlist = state.Playlist;
    const SongRecord* record = playlist.Current();
    if (playlist.Size() == 0 || record == nullptr)
        return TickSource::NextEvent;
    if (record->StartPending != 0)
        return TickSource::Timer;
    switch (BASS_ChannelIsActive(record->Stream)) {
    case BASS_ACTIVE_PLAYING:
    case BASS_ACTIVE_STALLED:
        return TickSource::Sound;
    case BASS_ACTIVE_STOPPED:
        return playlist.Index() == playlist.Size() - 1 ? TickSource::NextEvent : TickSource::Timer;
    default:
        return TickSource::Timer;
    }
}

}  // namespace

void TimerTick(GlobalState& state, const Event& event)
{
    if (event.Kind != TimerEvent || event.Source != TickTimerId)
        return;

    SongList& playlist = state.Playlist;
    if (playlist.Size() > 0 && playlist.Current() != nullptr)
        CheckSongEnd(state, playlist);

    switch (state.PlayerState) {
    case NoSongLoaded:
        ShowText(state.Seams.ActivityText, QStringLiteral("Song: No Information"));
        break;
    case Stopped:
        ShowText(state.Seams.ActivityText, QStringLiteral("Song: Stop"));
        break;
    case Paused:
        ShowText(state.Seams.ActivityText, QStringLiteral("Song: Pause"));
        break;
    case Playing:
        // Checked again: the end check may not have run, and the cursor may
        // have been moved off the list by another command.
        if (playlist.Size() > 0) {
            if (SongRecord* record = playlist.Current())
                ShowPlayingSong(state, *record);
        }
        break;
    default:
        break;
    }
    if (state.AfterTick)
        state.AfterTick();
    switch (NextTickSource(state)) {
    case TickSource::NextEvent:
        state.Tick.Rest();
        break;
    case TickSource::Sound:
        state.Tick.RestUntilSound();
        break;
    case TickSource::Timer:
        // A tick the engine brought may find that the timer has to take over.
        state.Tick.Wake();
        break;
    }
}

void UpdateLevelMeters(GlobalState& state, unsigned int stream)
{
    const DWORD level = BASS_ChannelGetLevel(stream);
    if (level == NoLevel)
        return;
    const int left = std::min(static_cast<int>(level & 0xFFFF), LevelLimit);
    const int right = std::min(static_cast<int>(level >> 16), LevelLimit);
    ShowLevel(state.Seams.LeftLevelMeter, left);
    ShowLevel(state.Seams.RightLevelMeter, right);
}

QColor LevelColor(int level)
{
    if (level <= 15000)
        return QColor(0, 255, 0);
    if (level <= 25000)
        return QColor(255, 255, 0);
    return QColor(255, 0, 0);
}
