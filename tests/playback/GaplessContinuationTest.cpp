// The continuation with the next song prepared ahead: the songs sound back
// to back, and the tick's end check, texts, selection and state are those
// of the continuation as ever, at the same ticks.
#include <cstring>
#include <vector>

#include "engine/ManualOutput.h"
#include "playback/PlaybackControl.h"
#include "tests/playback/PlayerFixture.h"
#include "tests/support/AudioFixtures.h"

namespace {

constexpr DWORD StepFrames = 441;  // 10 ms of output between two ticks

class GaplessContinuation : public PlayerFixture {
protected:
    struct Change {
        int Step;
        int32_t PlayingIndex, Current;
        bool Selected, Running;
        QString Activity, Time;
    };

    // Lets the playlist play from its first song in steps of 10 ms with a
    // tick after each, and notes every change of the playing song as the
    // tick left it.
    std::vector<Change> Play(int steps)
    {
        std::vector<Change> changes;
        state.Volume = 100;  // the songs go out as decoded
        StartPlaylistSong(state, 0);
        int32_t playing = 0;
        for (int step = 1; step <= steps; ++step) {
            const std::vector<int16_t> block = EngineRenderManual(StepFrames);
            sent.insert(sent.end(), block.begin(), block.end());
            Tick();
            if (state.PlayingIndex == playing)
                continue;
            playing = state.PlayingIndex;
            changes.push_back({step, playing, state.Playlist.Index(),
                               playlistView->IsRowSelected(playing), Running(playing),
                               ActivityText(), TimeText()});
            EXPECT_EQ(state.PlayerState, Playing);
        }
        return changes;
    }

    static std::vector<int16_t> Tone(double frequency)
    {
        const std::string wav = MakeWav(44100, 2, 0.5, frequency, 16000);
        std::vector<int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        return samples;
    }

    static QString TimeOf(int lengthSeconds)
    {
        return QStringLiteral("PlayTime:0:0:0 | Total PlayTime:0:0:%1").arg(lengthSeconds);
    }

    std::vector<int16_t> sent;
};

TEST_F(GaplessContinuation, TheSongsSoundBackToBackWhileTheTickGoesOnAsEver)
{
    AddSong("a.wav", 0.5, 44100, 2, 440);
    AddSong("b.wav", 0.5, 44100, 2, 1000);
    AddSong("c.wav", 0.5, 44100, 2, 700);
    playlistView->SelectRow(2);

    const std::vector<Change> changes = Play(160);

    // Each song's 22050 frames last fifty steps; its end shows in the next,
    // the first that sends nothing of it, and the tick of that step goes on.
    ASSERT_EQ(changes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Change& change = changes[i];
        EXPECT_EQ(change.Step, 51 + 50 * i);
        EXPECT_EQ(change.PlayingIndex, i + 1);
        EXPECT_EQ(change.Current, i + 1);
        EXPECT_TRUE(change.Selected);
        EXPECT_TRUE(change.Running);
        EXPECT_EQ(change.Activity, QStringLiteral("Song: ") + (i == 0 ? "b.wav" : "c.wav"));
        EXPECT_EQ(change.Time, TimeOf(Song(i + 1).LengthSeconds));
    }
    EXPECT_FALSE(playlistView->IsRowSelected(2) && playlistView->IsRowSelected(1));
    EXPECT_TRUE(dialogs.Messages.empty());
    // After the last song the state stays on it, as ever.
    EXPECT_EQ(state.PlayingIndex, 2);
    EXPECT_EQ(Activity(2), BASS_ACTIVE_STOPPED);

    std::vector<int16_t> expected = Tone(440);
    for (double frequency : {1000.0, 700.0}) {
        const std::vector<int16_t> tone = Tone(frequency);
        expected.insert(expected.end(), tone.begin(), tone.end());
    }
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent.begin()))
        << "the three songs sound back to back";
    EXPECT_TRUE(std::all_of(sent.begin() + expected.size(), sent.end(),
                            [](int16_t sample) { return sample == 0; }));
}

// A song whose file went away after it was added cannot be prepared: the
// continuation starts it, finds it over at the next tick and goes on, with
// the silence in between that it always had.
TEST_F(GaplessContinuation, ANextSongThatCannotBeOpenedIsPassedOverAsEver)
{
    AddSong("a.wav", 0.5, 44100, 2, 440);
    AddSong("b.wav", 0.5, 44100, 2, 1000);
    AddSong("c.wav", 0.5, 44100, 2, 700);
    ASSERT_EQ(std::remove((folder / "b.wav").c_str()), 0);

    const std::vector<Change> changes = Play(110);

    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].Step, 51);
    EXPECT_EQ(changes[0].Activity, QStringLiteral("Song: b.wav"));
    EXPECT_EQ(changes[1].Step, 52);
    EXPECT_EQ(changes[1].Activity, QStringLiteral("Song: c.wav"));
    EXPECT_TRUE(changes[1].Selected);
    EXPECT_TRUE(dialogs.Messages.empty());

    std::vector<int16_t> expected = Tone(440);
    expected.resize(expected.size() + 2 * StepFrames * 2, 0);  // the steps of a's end and b's
    const std::vector<int16_t> c = Tone(700);
    expected.insert(expected.end(), c.begin(), c.end());
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent.begin()));
}

}  // namespace
