// The media player on the session bus, against a private bus
// (dbus-run-session): the real window with the engine over its manual
// output, a second bus connection in the role of the desktop, and the real
// program in a process of its own for Quit and for boxes that never open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>

#include "app/Dispatcher.h"
#include "core/ProductNames.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "engine/Probe.h"
#include "mpris/MprisService.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealWindow.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAlbum.h"
#include "tests/support/UserEvents.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

constexpr const char* BusName = "org.mpris.MediaPlayer2.tornalux";
constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* RootInterface = "org.mpris.MediaPlayer2";
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr int OutputRate = 44100;

// Every PropertiesChanged the player sends, as the desktop receives them.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QVariantMap> Changes;

public slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface == PlayerInterface)
            Changes.push_back(changed);
    }
    void Seeked(qlonglong position) { SeekedTo.push_back(position); }

public:
    std::vector<qlonglong> SeekedTo;
};

// The program as start-up builds it (without splash, guard and real timer),
// with its bus service, and a desktop on a connection of its own.
class PlayerOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineInitManual(OutputRate));
        WriteTestAlbum(music.Path(), {.Seconds = 4.0, .WithUntaggedSong = false});
        state.Dialogs = &dialogs;
        state.SetStartValues();
        window = OpenRealWindow(state);
        service = std::make_unique<MprisService>(state, window.get());
        ASSERT_TRUE(service->Registered());

        desktop = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop"));
        ASSERT_TRUE(desktop->isConnected());
        ASSERT_TRUE(desktop->connect(BusName, ObjectPath, PropertiesInterface, "PropertiesChanged",
                                     &recorder,
                                     SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(desktop->connect(BusName, ObjectPath, PlayerInterface, "Seeked", &recorder,
                                     SLOT(Seeked(qlonglong))));
    }
    void TearDown() override
    {
        service.reset();
        QDBusConnection::disconnectFromBus("desktop");
        window.reset();
        BASS_Free();
    }

    // One pass of the main loop: window and bus traffic, then every queued
    // event through the dispatcher.
    void Serve()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (auto event = state.Queue.Take())
            DispatchEvent(state, *event);
    }

    // A call from the desktop, answered while the program's loop runs (the
    // player lives on this very thread, so the call cannot wait blocked).
    QDBusMessage Call(const char* interface, const char* method, const QVariantList& arguments = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(BusName, ObjectPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = desktop->asyncCall(message, 5000);
        QElapsedTimer clock;
        clock.start();
        while (!pending.isFinished() && clock.elapsed() < 10000)
            Serve();
        // The event the call posted is handled by the next loop pass.
        Serve();
        EXPECT_TRUE(pending.isFinished()) << method;
        const QDBusMessage reply = pending.reply();
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage)
            << method << ": " << reply.errorMessage().toStdString();
        return reply;
    }
    QVariant Get(const char* interface, const char* property)
    {
        const QDBusMessage reply =
            Call(PropertiesInterface, "Get", {QString(interface), QString(property)});
        if (reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QVariant Player(const char* property) { return Get(PlayerInterface, property); }
    QVariantMap Metadata() { return qdbus_cast<QVariantMap>(Player("Metadata")); }

    // Lets output time pass and the tick look at it, as the 10 ms timer does;
    // the announcements the ticks make reach the desktop.
    void Play(double seconds)
    {
        const int steps = static_cast<int>(std::ceil(seconds / 0.05));
        for (int i = 0; i < steps; ++i) {
            EngineRenderManual(OutputRate / 20);
            Tick();
        }
        for (int i = 0; i < 20; ++i)
            Serve();
    }
    // Serves until `done` holds or five seconds pass: a signal goes through
    // the bus daemon, a process of its own that a busy machine may delay.
    template <typename Done>
    bool ServeUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            Serve();
        return done();
    }
    // An event as the window posts it, then a pass of the main loop.
    void Post(const Event& event)
    {
        state.Queue.Post(event);
        Serve();
    }
    void Tick() { Post(TickEvent()); }
    void DropMusic() { Post(FileDropEvent(music.Path() + "Album")); }
    void DoubleClick(SongListView* view, int row)
    {
        view->setFocus();
        view->SelectRow(row);
        Post(GadgetEventOf(view == state.Gadgets.LibraryView ? LibraryViewId : PlaylistViewId,
                           LeftDoubleClick));
    }
    void Button(int number) { Post(GadgetEventOf(number)); }
    // The library songs in file-name order onto the playlist.
    void FillPlaylist()
    {
        DropMusic();
        ASSERT_EQ(state.LibraryList.Size(), 3);
        for (const char* name : {"01 track.wav", "02 track.wav", "03 track.wav"})
            for (int i = 0; i < state.LibraryList.Size(); ++i)
                if (state.LibraryList.At(i)->FileName == name)
                    DoubleClick(state.Gadgets.LibraryView, i);
        ASSERT_EQ(state.Playlist.Size(), 3);
        // Equal likes: each added song goes after the current one.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(state.Playlist.At(i)->FileName, "0" + std::to_string(i + 1) + " track.wav");
    }

    ScopedDataHome dataHome;
    TempFolder music;
    RecordingDialogs dialogs;
    WindowState state;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MprisService> service;
    std::unique_ptr<QDBusConnection> desktop;
    ChangeRecorder recorder;
};

// A song longer than its headers said: the length in the metadata grows
// as the tick finds it, and each change of it is announced.
TEST_F(PlayerOnTheBus, TheMetadataLengthFollowsTheSound)
{
    FillPlaylist();
    SongRecord& song = *state.Playlist.At(0);
    ProbeResult probe = ProbeFile(song.FullPath());
    probe.LengthFrames = probe.SampleRate;  // one second of four
    song.Stream = StreamCreateProbed(song.FullPath().c_str(), probe);
    song.LengthSeconds = 1;
    state.Gadgets.PlaylistView->SelectRow(0);
    Call(PlayerInterface, "PlayPause");
    Play(0.2);
    EXPECT_EQ(Metadata().value("mpris:length").toLongLong(), 1000000);

    recorder.Changes.clear();
    Play(2.0);
    ASSERT_TRUE(ServeUntil([this] { return !recorder.Changes.empty(); }));
    EXPECT_EQ(state.PlayingIndex, 0);
    const qlonglong length = Metadata().value("mpris:length").toLongLong();
    EXPECT_GE(length, 2000000);
    EXPECT_EQ(length, qlonglong(song.LengthSeconds) * 1000000);
    const QVariantMap announced = qdbus_cast<QVariantMap>(recorder.Changes.back().value("Metadata"));
    EXPECT_EQ(announced.value("mpris:length").toLongLong(), length);
}

}  // namespace

TEST_F(PlayerOnTheBus, NamesItself)
{
    EXPECT_TRUE(desktop->interface()->isServiceRegistered(BusName).value());
    EXPECT_EQ(Get(RootInterface, "Identity").toString(), "Tornalux");
    EXPECT_EQ(Get(RootInterface, "DesktopEntry").toString(), "org.kelbrandt.tornalux");
    EXPECT_TRUE(Get(RootInterface, "CanQuit").toBool());
    EXPECT_TRUE(Get(RootInterface, "CanRaise").toBool());
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Stopped");
    EXPECT_TRUE(Player("CanControl").toBool());
    EXPECT_FALSE(Player("CanGoPrevious").toBool());
    EXPECT_TRUE(Metadata().isEmpty());
    EXPECT_DOUBLE_EQ(Player("Volume").toDouble(), 0.5);
}

// Every method in every state: it acts or does nothing, never with a box,
// and the Can* properties afterwards say what the next call could do.
TEST_F(PlayerOnTheBus, NoMethodShowsABoxAndTheCanPropertiesFollowTheState)
{
    enum Setting { EmptyPlaylist, NoRowSelected, SongPlaying, SongPaused };
    struct Method {
        const char* name;
        std::function<void()> call;
    };
    auto trackId = [this] {
        const QVariant id = Metadata().value("mpris:trackid");
        return id.isValid() ? id.value<QDBusObjectPath>()
                            : QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    };
    const std::vector<Method> methods = {
        {"Play", [this] { Call(PlayerInterface, "Play"); }},
        {"PlayPause", [this] { Call(PlayerInterface, "PlayPause"); }},
        {"Next", [this] { Call(PlayerInterface, "Next"); }},
        {"Stop", [this] { Call(PlayerInterface, "Stop"); }},
        {"Pause", [this] { Call(PlayerInterface, "Pause"); }},
        {"Seek", [this] { Call(PlayerInterface, "Seek", {qlonglong(1000000)}); }},
        {"SetPosition",
         [this, trackId] {
             Call(PlayerInterface, "SetPosition",
                  {QVariant::fromValue(trackId()), qlonglong(2000000)});
         }},
        {"Volume",
         [this] {
             Call(PropertiesInterface, "Set",
                  {QString(PlayerInterface), QString("Volume"),
                   QVariant::fromValue(QDBusVariant(0.3))});
         }},
    };
    struct After {
        const char* status;
        int playing;  // PlayingIndex
    };
    // Each method with what it leaves from each setting, in Setting's order:
    // EmptyPlaylist, NoRowSelected (Play starts the first song), SongPlaying,
    // SongPaused.
    struct Row {
        const char* method;
        After after[4];
    };
    const Row rows[] = {
        {"Play", {{"Stopped", -1}, {"Playing", 0}, {"Playing", 0}, {"Playing", 0}}},
        {"PlayPause", {{"Stopped", -1}, {"Playing", 0}, {"Paused", 0}, {"Playing", 0}}},
        {"Next", {{"Stopped", -1}, {"Stopped", -1}, {"Playing", 1}, {"Playing", 1}}},
        {"Stop", {{"Stopped", -1}, {"Stopped", -1}, {"Stopped", -1}, {"Stopped", -1}}},
        {"Pause", {{"Stopped", -1}, {"Stopped", -1}, {"Paused", 0}, {"Paused", 0}}},
        {"Seek", {{"Stopped", -1}, {"Stopped", -1}, {"Playing", 0}, {"Paused", 0}}},
        {"SetPosition", {{"Stopped", -1}, {"Stopped", -1}, {"Playing", 0}, {"Paused", 0}}},
        {"Volume", {{"Stopped", -1}, {"Stopped", -1}, {"Playing", 0}, {"Paused", 0}}},
    };
    SongListView* playlist = state.Gadgets.PlaylistView;
    // Each setting from whatever the row before left, through the buttons.
    auto reach = [&](Setting setting) {
        if (setting == EmptyPlaylist)
            return;
        if (state.Playlist.Size() == 0)
            FillPlaylist();
        if (state.PlayingIndex != -1)
            Button(StopButtonId);
        playlist->clearSelection();
        if (setting == NoRowSelected)
            return;
        playlist->SelectRow(0);
        Button(PlayButtonId);
        if (setting == SongPaused)
            Button(PauseButtonId);
        Play(0.5);
        ASSERT_EQ(Player("PlaybackStatus").toString(),
                  setting == SongPaused ? "Paused" : "Playing");
    };
    for (const Setting setting : {EmptyPlaylist, NoRowSelected, SongPlaying, SongPaused}) {
        for (const Row& row : rows) {
            const After& after = row.after[setting];
            SCOPED_TRACE(std::to_string(setting) + " " + row.method);
            reach(setting);
            if (setting == EmptyPlaylist) {
                EXPECT_FALSE(Player("CanPlay").toBool());
                EXPECT_FALSE(Player("CanPause").toBool());
            }
            dialogs.Messages.clear();
            const auto method = std::find_if(methods.begin(), methods.end(), [&](const Method& m) {
                return row.method == std::string(m.name);
            });
            ASSERT_NE(method, methods.end());
            method->call();
            Play(0.1);
            EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join("|").toStdString();
            EXPECT_EQ(Player("PlaybackStatus").toString(), after.status);
            EXPECT_EQ(state.PlayingIndex, after.playing);
            const QVariantMap metadata = Metadata();
            if (after.playing == -1) {
                EXPECT_TRUE(metadata.isEmpty());
            } else {
                EXPECT_EQ(metadata.value("xesam:title").toString(),
                          QString("Song %1").arg(after.playing + 1));
            }
            const bool playing = after.status == QLatin1String("Playing");
            EXPECT_EQ(Player("CanPlay").toBool(), setting != EmptyPlaylist);
            EXPECT_EQ(Player("CanPause").toBool(), playing);
            EXPECT_EQ(Player("CanSeek").toBool(), playing);
            EXPECT_EQ(Player("CanGoNext").toBool(), after.playing == 0 || after.playing == 1);
            if (row.method == std::string("Volume")) {
                EXPECT_EQ(state.Volume, 30);
            }
        }
    }
}

// The window's own buttons keep their refusals, box for box.
TEST_F(PlayerOnTheBus, TheButtonsStillRefuseWithTheirBoxes)
{
    struct Case {
        bool withSongs;
        int button;
        const char* text;
    };
    const Case cases[] = {
        {false, PlayButtonId, "No Song in List! pleas add a Song to Playlist."},
        {false, PauseButtonId, "No Song in List"},
        {false, StopButtonId, "No Song in List"},
        {true, PlayButtonId, "No Song Selected."},
        {true, PauseButtonId, "No Song is Playing"},
        {true, StopButtonId, "No Song is Playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.withSongs && state.Playlist.Size() == 0) {
            FillPlaylist();
            state.Gadgets.PlaylistView->clearSelection();
        }
        dialogs.Messages.clear();
        Button(c.button);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Text, c.text);
        EXPECT_EQ(dialogs.Messages[0].Title, ProductTitle);
    }
}

// Announced when they change and only then: not with every tick.
TEST_F(PlayerOnTheBus, TheCanPropertiesAreAnnouncedOnceWhenTheyChange)
{
    auto announced = [this](const char* property) {
        std::vector<bool> values;
        for (const QVariantMap& change : recorder.Changes)
            if (change.contains(property))
                values.push_back(change.value(property).toBool());
        return values;
    };
    FillPlaylist();
    state.Gadgets.PlaylistView->clearSelection();
    Play(0.2);
    ASSERT_TRUE(ServeUntil([&] { return !announced("CanPlay").empty(); }));
    EXPECT_EQ(announced("CanPlay"), std::vector<bool>{true});
    EXPECT_TRUE(announced("CanPause").empty());

    recorder.Changes.clear();
    Call(PlayerInterface, "PlayPause");
    Play(1.0);
    ASSERT_TRUE(ServeUntil([&] { return !announced("CanPause").empty(); }));
    Play(1.0);
    EXPECT_EQ(announced("CanPause"), std::vector<bool>{true});
    EXPECT_EQ(announced("CanSeek"), std::vector<bool>{true});
    EXPECT_EQ(announced("CanGoNext"), std::vector<bool>{true});
    EXPECT_TRUE(announced("CanPlay").empty());

    recorder.Changes.clear();
    Call(PlayerInterface, "Pause");
    Play(0.5);
    ASSERT_TRUE(ServeUntil([&] { return !announced("CanPause").empty(); }));
    EXPECT_EQ(announced("CanPause"), std::vector<bool>{false});
    EXPECT_EQ(announced("CanSeek"), std::vector<bool>{false});
    EXPECT_TRUE(announced("CanGoNext").empty());  // a paused song still has one after it
}

TEST_F(PlayerOnTheBus, PlaysPausesSkipsSeeksAndStopsThroughTheHandlers)
{
    FillPlaylist();
    state.Gadgets.PlaylistView->SelectRow(0);
    recorder.Changes.clear();

    Call(PlayerInterface, "PlayPause");
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 0);
    Play(0.5);
    ServeUntil([this] { return !recorder.Changes.empty(); });
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Playing");
    QVariantMap metadata = Metadata();
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Song 1");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Band"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Album");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 4000000);
    EXPECT_EQ(metadata.value("xesam:url").toString(),
              QUrl::fromLocalFile(QString::fromStdString(music.Path() + "Album/01 track.wav"))
                  .toString(QUrl::FullyEncoded));
    const QString firstTrack = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_TRUE(firstTrack.startsWith("/org/kelbrandt/tornalux/track/"))
        << firstTrack.toStdString();
    EXPECT_TRUE(Player("CanSeek").toBool());
    EXPECT_TRUE(Player("CanGoNext").toBool());
    // Announced once, with the song, not on every tick.
    ASSERT_EQ(recorder.Changes.size(), 1u);
    EXPECT_EQ(recorder.Changes[0].value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(qdbus_cast<QVariantMap>(recorder.Changes[0].value("Metadata"))
                  .value("xesam:title")
                  .toString(),
              "Song 1");
    Play(0.5);
    EXPECT_EQ(recorder.Changes.size(), 1u);

    // Volume through the bar's own event: bar, status field, announcement.
    recorder.Changes.clear();
    Call(PropertiesInterface, "Set",
         {QString(PlayerInterface), QString("Volume"), QVariant::fromValue(QDBusVariant(0.3))});
    EXPECT_EQ(state.Volume, 30);
    EXPECT_EQ(state.Gadgets.VolumeBar->value(), 30);
    EXPECT_EQ(state.Gadgets.StatusFields[0]->text(), "Volumen: 30");
    Play(0.1);
    ServeUntil([this] { return !recorder.Changes.empty(); });
    ASSERT_EQ(recorder.Changes.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.Changes[0].value("Volume").toDouble(), 0.3);

    // Seeking through the position bar's event, in whole seconds, and
    // announced as a seek.
    Play(1.0);
    ASSERT_EQ(state.Playlist.Current()->PositionSeconds, 2);
    recorder.SeekedTo.clear();
    Call(PlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(firstTrack)), qlonglong(0)});
    Play(0.1);
    EXPECT_EQ(state.Playlist.Current()->PositionSeconds, 0);
    EXPECT_EQ(Player("Position").toLongLong(), 0);
    ServeUntil([this] { return !recorder.SeekedTo.empty(); });
    EXPECT_EQ(recorder.SeekedTo, std::vector<qlonglong>{0});
    // Another song's id, or a place past the end, is no seek.
    Call(PlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath("/wrong/track")), qlonglong(3000000)});
    Call(PlayerInterface, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(firstTrack)), qlonglong(5000000)});
    Play(0.1);
    EXPECT_EQ(state.Playlist.Current()->PositionSeconds, 0);
    // A tick already waiting ahead of the seek cannot put the bar back.
    state.Queue.Post(TickEvent());
    service->Seek(3000000);
    Serve();
    Play(0.1);
    EXPECT_EQ(state.Playlist.Current()->PositionSeconds, 3);
    EXPECT_EQ(state.PlayingIndex, 0);

    // Pause and go on, as PauseButton does.
    recorder.Changes.clear();
    Call(PlayerInterface, "Pause");
    EXPECT_EQ(state.PlayerState, Paused);
    Call(PlayerInterface, "Pause");  // already paused: nothing
    EXPECT_EQ(state.PlayerState, Paused);
    Play(0.1);
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Paused");
    EXPECT_FALSE(Player("CanSeek").toBool());
    Call(PlayerInterface, "PlayPause");
    EXPECT_EQ(state.PlayerState, Playing);
    Call(PlayerInterface, "Play");  // already playing: PlayButton would stop it
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 0);

    // Next: the second song, its row selected, announced with it.
    recorder.Changes.clear();
    Call(PlayerInterface, "Next");
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.Gadgets.PlaylistView->SelectedRowIndex(), 1);
    Play(0.1);
    EXPECT_EQ(Metadata().value("xesam:title").toString(), "Song 2");
    ServeUntil([this] { return !recorder.Changes.empty(); });
    ASSERT_FALSE(recorder.Changes.empty());
    EXPECT_EQ(qdbus_cast<QVariantMap>(recorder.Changes.back().value("Metadata"))
                  .value("xesam:title")
                  .toString(),
              "Song 2");
    Call(PlayerInterface, "Next");
    EXPECT_EQ(state.PlayingIndex, 2);
    Play(0.1);
    EXPECT_FALSE(Player("CanGoNext").toBool());
    Call(PlayerInterface, "Next");  // the last song: nothing more
    EXPECT_EQ(state.PlayingIndex, 2);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_TRUE(dialogs.Messages.empty());

    // Stop, as StopButton does; then the media key toggles from the start.
    Call(PlayerInterface, "Stop");
    EXPECT_EQ(state.PlayerState, Stopped);
    EXPECT_EQ(state.PlayingIndex, -1);
    Play(0.1);
    EXPECT_EQ(Player("PlaybackStatus").toString(), "Stopped");
    EXPECT_TRUE(Metadata().isEmpty());

    Call(RootInterface, "Quit");
    EXPECT_EQ(state.PlayerState, Quit);
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PlayerOnTheBus, CommandsWaitingInTheQueueRunOneAfterTheOther)
{
    FillPlaylist();
    state.Gadgets.PlaylistView->SelectRow(0);
    // Calls that arrive while a handler runs (here: before the loop gets
    // to them) only queue; each is handled on its own pass.
    Button(PlayButtonId);
    Play(0.1);
    ASSERT_EQ(state.PlayerState, Playing);
    const std::size_t before = state.Queue.Size();
    QDBusMessage pause =
        QDBusMessage::createMethodCall(BusName, ObjectPath, PlayerInterface, "Pause");
    QDBusPendingCall pending = desktop->asyncCall(pause, 5000);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(pending.isFinished());
    EXPECT_EQ(state.Queue.Size(), before + 1);
    EXPECT_EQ(state.PlayerState, Playing);  // not yet
    Serve();
    EXPECT_EQ(state.PlayerState, Paused);
}

// Whether the program started in a process of its own takes the player's
// name on the bus within 30 seconds.
bool NameAppears(QDBusConnection& bus)
{
    QElapsedTimer clock;
    clock.start();
    while (!bus.interface()->isServiceRegistered(BusName).value() && clock.elapsed() < 30000)
        QThread::msleep(50);
    return bus.interface()->isServiceRegistered(BusName).value();
}

// The real program in a process of its own: the name appears, no command on
// the empty playlist shows a box (they are printed here) or answers with an
// error, and Quit ends it with exit code 0.
TEST(TornaluxOnTheBus, AnswersEveryCommandWithoutABoxAndQuitsWithExitCodeZero)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    TempFolder runtime;
    TempFolder data;
    QProcess program;
    ASSERT_TRUE(StartProgram(program, runtime, data));

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(NameAppears(bus));

    auto call = [&bus](const char* interface, const char* method, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(BusName, ObjectPath, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, 10000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method << ": " << reply.errorMessage().toStdString();
        return reply;
    };
    for (const char* method : {"Play", "PlayPause", "Pause", "Stop", "Next", "Previous"})
        call(PlayerInterface, method, {});
    call(PlayerInterface, "Seek", {qlonglong(1000000)});
    const QDBusMessage canPlay =
        call(PropertiesInterface, "Get", {QString(PlayerInterface), QString("CanPlay")});
    ASSERT_FALSE(canPlay.arguments().isEmpty());
    EXPECT_FALSE(canPlay.arguments().first().value<QDBusVariant>().variant().toBool());

    // Quit's event comes after every command's, so the program has handled
    // them all when it ends.
    call(RootInterface, "Quit", {});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    EXPECT_FALSE(bus.interface()->isServiceRegistered(BusName).value());
}

// Two instances of other runtime folders on one bus: the second's service
// waits in the bus's queue and owns the name once the first has ended.
TEST(TornaluxOnTheBus, ASecondInstanceTakesTheNameWhenTheFirstEnds)
{
    ASSERT_FALSE(qgetenv("TORNALUX_BINARY").isEmpty());
    TempFolder runtime, data;
    QProcess first;
    ASSERT_TRUE(StartProgram(first, runtime, data));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.interface();
    ASSERT_TRUE(NameAppears(bus));
    QElapsedTimer clock;

    WindowState state;
    state.SetStartValues();
    MprisService second(state, nullptr);
    EXPECT_TRUE(second.Registered());
    EXPECT_FALSE(second.OwnsName());
    EXPECT_NE(names->serviceOwner(BusName).value(), bus.baseService());

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    clock.restart();
    while (!second.OwnsName() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(second.OwnsName());
    EXPECT_EQ(names->serviceOwner(BusName).value(), bus.baseService());
}

// Run with a session bus address that leads nowhere.
TEST(WithoutBus, ThePlayerRunsAsBefore)
{
    ASSERT_TRUE(EngineInitManual(OutputRate));
    {
        RecordingDialogs dialogs;
        WindowState state;
        state.Dialogs = &dialogs;
        state.SetStartValues();
        MainWindow window(state, "Tornalux  - 1.0 X86");
        window.BuildListViews();
        window.BuildGadgets();
        MprisService service(state, &window);
        EXPECT_FALSE(service.Registered());
        EXPECT_FALSE(state.AfterTick);
        DispatchEvent(state, TickEvent());
        EXPECT_EQ(state.Gadgets.ActivityText->text(), "Song: No Information");
        EXPECT_TRUE(dialogs.Messages.empty());
    }
    BASS_Free();
}

#include "MprisTest.moc"
