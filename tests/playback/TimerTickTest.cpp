// What the tick shows by player state, the play-time text, rounding, the
// level meters, and that an unchanged display is not repainted.
#include <QCoreApplication>
#include <QEvent>

#include "engine/Probe.h"
#include "playback/PlayTimeText.h"
#include "playback/PlaybackControl.h"
#include "playback/TimerTick.h"
#include "tests/playback/PlayerFixture.h"

namespace {

class TickDisplay : public PlayerFixture {
protected:
    // A playlist song of `seconds` (8 kHz mono) whose headers claimed
    // `claimed` seconds, with the record as a load makes it from the claim.
    SongRecord& AddMisjudgedSong(double seconds, double claimed)
    {
        SongRecord& song = AddSong("misjudged.wav", seconds, 8000, 1);
        ProbeResult probe = ProbeFile(song.FullPath());
        probe.LengthFrames = static_cast<uint64_t>(claimed * 8000);
        song.Stream = StreamCreateProbed(song.FullPath().c_str(), probe);
        song.LengthSeconds = static_cast<int32_t>(claimed);
        return song;
    }
};

const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);

// No field is padded, so 75 s reads 0:1:15. Hours wrap after a day: 90000 s is 25 hours and reads
// 1:0:0, the same as 3600 s.
TEST(PlayTimeText, ClockIsUnpaddedWithHoursModulo24)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0:0:0"},    {75, "0:1:15"},      {222, "0:3:42"},  {3599, "0:59:59"},
        {3600, "1:0:0"}, {86399, "23:59:59"}, {90000, "1:0:0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ClockText(seconds), QString::fromLatin1(text)) << seconds;
    EXPECT_EQ(PlayTimeText(75, 222), QStringLiteral("PlayTime:0:1:15 | Total PlayTime:0:3:42"));
}

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2, while 3.51 is past the half and
// gives 4. A value too large for 32 bits, such as 1e300, gives 0 instead of an undefined
// conversion.
TEST(PlayTimeText, HalvesRoundToTheEvenNeighbour)
{
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0},  {0.4, 0},  {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},
        {3.51, 4}, {2.49, 2}, {74.6, 75}, {-1.0, -1}, {1e300, 0},
    };
    for (const auto& [seconds, whole] : cases)
        EXPECT_EQ(RoundToWholeSeconds(seconds), whole) << seconds;
}

// Each limit belongs to the lower colour: 15000 is still green and 25000 still yellow. 32768 is
// the highest level the engine reports.
TEST(LevelColor, BoundariesOfGreenYellowAndRed)
{
    const std::pair<int, QColor> cases[] = {
        {0, Green}, {15000, Green}, {15001, Yellow}, {25000, Yellow}, {25001, Red}, {32768, Red},
    };
    for (const auto& [level, colour] : cases)
        EXPECT_EQ(LevelColor(level), colour) << level;
}

TEST_F(TickDisplay, TextsByPlayerState)
{
    const std::pair<int32_t, const char*> cases[] = {
        {NoSongLoaded, "Song: No Information"},
        {Stopped, "Song: Stop"},
        {Paused, "Song: Pause"},
    };
    for (const auto& [value, text] : cases) {
        state.PlayerState = value;
        Tick();
        EXPECT_EQ(ActivityText(), QString::fromLatin1(text)) << value;
        EXPECT_EQ(TimeText(), QString()) << value;
    }
    // Playing with an empty playlist, and any other state: nothing is written.
    for (int32_t value : {int32_t(Playing), int32_t(Quit), int32_t(0)}) {
        // A marker text, because an empty label could not show whether the tick had left it alone
        // or cleared it.
        activityText->setText(QStringLiteral("kept"));
        state.PlayerState = value;
        Tick();
        EXPECT_EQ(ActivityText(), QStringLiteral("kept")) << value;
    }
}

TEST_F(TickDisplay, PlayingShowsNameTimePositionAndLevels)
{
    // 8 kHz mono: a long song in a small file; its positions are exact.
    AddSong("long song & more.wav", 222.0, 8000, 1, 0.0, 20000);
    state.Volume = 100;
    StartPlaylistSong(state, 0);
    SeekToSecond(Song(0), 75.0);
    // The position becomes 75.05 s, which still rounds to the 75 checked below, and the meters get
    // sound to measure.
    Render(0.05);
    Tick();
    EXPECT_EQ(ActivityText(), QStringLiteral("Song: long song & more.wav"));
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:1:15 | Total PlayTime:0:3:42"));
    EXPECT_EQ(Song(0).PositionSeconds, 75);
    // The slider began with the range 0 to 100; the tick makes the song's length its maximum, so
    // its value is in whole seconds.
    EXPECT_EQ(positionBar->maximum(), 222);
    EXPECT_EQ(positionBar->value(), 75);
    EXPECT_GT(leftMeter->Value(), 10000);  // a mono song is a little quieter on each side
    EXPECT_EQ(leftMeter->Value(), rightMeter->Value());
    EXPECT_EQ(leftMeter->BarColor(), LevelColor(leftMeter->Value()));
}

// The decoder finds more than the headers said: the bar's maximum and the
// total time grow ahead of the position, so the bar does not stand at its
// end while the song plays on.
TEST_F(TickDisplay, TheLengthGrowsWithASongLongerThanItsHeadersSaid)
{
    SongRecord& song = AddMisjudgedSong(4.0, 1.0);
    StartPlaylistSong(state, 0);
    Tick();
    EXPECT_EQ(positionBar->maximum(), 1);
    Render(2.5);
    Tick();
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:2 | Total PlayTime:0:0:3"));
    EXPECT_EQ(song.LengthSeconds, 3);
    EXPECT_EQ(positionBar->maximum(), 3);
    EXPECT_EQ(positionBar->value(), 2);
    Render(2.0);
    Tick();
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:4 | Total PlayTime:0:0:4"));
    EXPECT_EQ(positionBar->maximum(), 4);
    EXPECT_EQ(positionBar->value(), 4);
}

// The decoder finds less: once the song is over, it is as long as what played.
TEST_F(TickDisplay, TheLengthShrinksToWhatPlayedOfASongShorterThanItsHeadersSaid)
{
    SongRecord& song = AddMisjudgedSong(1.0, 4.0);
    StartPlaylistSong(state, 0);
    Tick();
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:0 | Total PlayTime:0:0:4"));
    Render(2.0);
    Tick();
    EXPECT_EQ(state.PlayerState, Playing);  // the last song: it stays shown at its end
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:1 | Total PlayTime:0:0:1"));
    EXPECT_EQ(song.LengthSeconds, 1);
    EXPECT_EQ(positionBar->maximum(), 1);
    EXPECT_EQ(positionBar->value(), 1);
}

TEST_F(TickDisplay, PositionsRoundHalvesToEven)
{
    AddSong("a.wav", 10.0, 8000, 1);
    StartPlaylistSong(state, 0);
    // The pair tells rounding rules apart: rounding halves up would show 3 for 2.5, and cutting
    // off the fraction would show 3 for 3.5.
    const std::pair<double, const char*> cases[] = {
        {2.5, "PlayTime:0:0:2 | Total PlayTime:0:0:10"},
        {3.5, "PlayTime:0:0:4 | Total PlayTime:0:0:10"},
    };
    for (const auto& [seconds, text] : cases) {
        SeekToSecond(Song(0), seconds);  // no frames rendered: exactly there
        Tick();
        EXPECT_EQ(TimeText(), QString::fromLatin1(text)) << seconds;
    }
}

TEST_F(TickDisplay, MeterColoursFollowTheLevel)
{
    const std::pair<int, QColor> cases[] = {{10000, Green}, {20000, Yellow}, {30000, Red}};
    // At full volume the measured level stays close to the amplitude written to the file, which
    // the checks below rely on.
    state.Volume = 100;
    for (const auto& [amplitude, colour] : cases) {
        const std::string name = std::to_string(amplitude) + ".wav";
        AddSong(name, 1.0, 44100, 2, 0.0, amplitude);
        StartPlaylistSong(state, state.Playlist.Size() - 1);
        Render(0.1);
        Tick();
        // A tolerance of 200 keeps each level well inside its colour band: 20000 may read 19800 to
        // 20200, far from the limits at 15000 and 25000.
        EXPECT_NEAR(leftMeter->Value(), amplitude, 200) << amplitude;
        EXPECT_EQ(leftMeter->BarColor(), colour) << amplitude;
        EXPECT_EQ(rightMeter->BarColor(), colour) << amplitude;
        StopSong(state, Song(state.Playlist.Size() - 1));
    }
}

TEST_F(TickDisplay, NoLevelKeepsTheMeters)
{
    AddSong("a.wav", 1.0);
    leftMeter->SetValue(1234);
    // Yellow does not fit the value 1234, which LevelColor would make green, so recolouring the
    // meter from its old value would be noticed too.
    leftMeter->SetBarColor(Yellow);
    rightMeter->SetValue(4321);
    UpdateLevelMeters(state, Song(0).Stream);  // not playing: no level
    // Stream 0 is what a song that could not be opened carries.
    UpdateLevelMeters(state, 0);
    EXPECT_EQ(leftMeter->Value(), 1234);
    EXPECT_EQ(leftMeter->BarColor(), Yellow);
    EXPECT_EQ(rightMeter->Value(), 4321);
}

TEST_F(TickDisplay, OtherEventsChangeNothing)
{
    AddSong("a.wav", 0.5);
    AddSong("b.wav", 0.5);
    StartPlaylistSong(state, 0);
    Render(0.7);  // a.wav has ended: a tick would start b.wav
    // Both neighbours of the timer's number, then the same number under other kinds: an event must
    // match in kind and in source to count as a tick.
    const std::pair<int, int> events[] = {
        {TimerEvent, 122}, {TimerEvent, 124},     {GadgetEvent, 123},
        {MenuEvent, 123},  {CloseWindowEvent, 0}, {GadgetDropEvent, 26},
    };
    for (const auto& [kind, source] : events)
        Send(kind, source);
    // The index still names the ended song, since moving on to the next one is the tick's work.
    EXPECT_EQ(state.PlayingIndex, 0);
    EXPECT_EQ(Activity(1), BASS_ACTIVE_STOPPED);
    // Starting a song writes no text by itself; the label stays empty until the first tick.
    EXPECT_EQ(ActivityText(), QString());
    EXPECT_EQ(TimeText(), QString());
    EXPECT_EQ(positionBar->maximum(), 100);
}

TEST_F(TickDisplay, NullGadgetsAreSkipped)
{
    AddSong("a.wav", 2.0);
    StartPlaylistSong(state, 0);
    Render(0.6);
    state.Seams = GadgetSeams{};
    Tick();
    EXPECT_EQ(Song(0).PositionSeconds, 1);
    StopSong(state, Song(0));
    EXPECT_EQ(state.PlayingIndex, -1);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Returning false lets the event go on to its widget, so counting does not change how it
    // paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
    int Paints = 0;
};

TEST_F(TickDisplay, AnUnchangedDisplayIsNotRepainted)
{
    AddSong("a.wav", 5.0);
    StartPlaylistSong(state, 0);
    window.resize(400, 300);
    activityText->setGeometry(0, 0, 250, 15);
    timeText->setGeometry(0, 20, 250, 15);
    positionBar->setGeometry(0, 40, 250, 15);
    leftMeter->setGeometry(0, 60, 15, 200);
    rightMeter->setGeometry(20, 60, 15, 200);
    // Hidden widgets receive no paint events, so without this the count would be 0 whatever the
    // tick did.
    window.show();
    Render(0.3);
    Tick();
    // Delivers the paints owed to showing the window and to the first tick before the counter is
    // attached.
    QCoreApplication::processEvents();

    PaintCounter counter;
    // The list type is spelled out because the pointers have different types and none could be
    // deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{activityText, timeText, positionBar,
                                                           leftMeter, rightMeter})
        widget->installEventFilter(&counter);
    // No time passes between these ticks: every text and value is the same.
    for (int tick = 0; tick < 10; ++tick) {
        Tick();
        // Run after every tick, because Qt queues repaints and merges several requests for one
        // widget.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.Paints, 0);

    // The check can see a repaint: a moved position does repaint.
    Render(1.0);
    // The position goes from 0.3 s to 1.3 s, so the shown second changes from 0 to 1.
    Tick();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.Paints, 0);
}

}  // namespace
