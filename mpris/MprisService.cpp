/*
 * Puts the player on the session bus. The adaptors turn bus calls into calls of the methods here,
 * which answer from GlobalState but ask for playback changes through commands and queued events.
 * After a tick, AfterTick compares a fresh snapshot with the previous one and signals the
 * differences. That hook is installed only when registration on the bus succeeded; otherwise the
 * object stays silent.
 */
#include "mpris/MprisService.h"

#include <cmath>
#include <cstdlib>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QWidget>

#include "core/Event.h"
#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "mpris/MprisPlayerAdaptor.h"
#include "mpris/MprisRootAdaptor.h"
#include "mpris/TrackMetadata.h"
#include "playback/NextSong.h"

namespace {

constexpr qlonglong MicrosecondsPerSecond = 1000000;
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";
// Between two ticks a song moves on by the time that passed; a difference
// beyond this (more than the whole-second rounding can make) is a seek.
constexpr qlonglong SeekThreshold = 1500000;

// Rounds to the nearest second, as the position bar takes whole seconds: 2600000 becomes 3,
// 2400000 becomes 2.
int WholeSeconds(qlonglong microseconds)
{
    return static_cast<int>(
        std::llround(static_cast<double>(microseconds) / MicrosecondsPerSecond));
}

}  // namespace

MprisService::MprisService(GlobalState& state, QWidget* window)
    : QObject(nullptr), state_(state), window_(window)
{
    // Both adaptors are made before registerObject, which exports them. As children of this object
    // they are deleted with it.
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return;
    // A second Tornalux (one of another runtime folder) on the same bus
    // waits in the bus's queue for the name and takes it when the first
    // ends, instead of never having it.
    QDBusConnectionInterface* names = bus.interface();
    // Connected before the name is requested, so that getting it later from the queue is noticed
    // as well.
    connect(names, &QDBusConnectionInterface::serviceRegistered, this, [this](const QString& name) {
        if (name == QLatin1String(BusName))
            ownsName_ = true;
    });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        names->registerService(BusName, QDBusConnectionInterface::QueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    // A queued reply passes this check: the object stays registered and the hook is set, ready for
    // when the name arrives.
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
        bus.unregisterObject(ObjectPath);
        return;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered)
        ownsName_ = true;
    registered_ = true;
    // The first snapshot is the baseline for AfterTick, and the timer must run before the hook is
    // set, since AfterTick measures from it.
    announced_ = Take();
    sinceAnnounced_.start();
    state_.AfterTick = [this] { AfterTick(); };
}

MprisService::~MprisService()
{
    if (!registered_)
        return;
    // The hook captures this, so it must be gone before the object is.
    state_.AfterTick = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(BusName);
    bus.unregisterObject(ObjectPath);
}

const SongRecord* MprisService::PlayingSong() const
{
    // PlayingIndex only tells whether there is a playing song; the song itself comes from the
    // playlist's current index. Callers check for nullptr.
    if (state_.PlayingIndex == -1)
        return nullptr;
    return state_.Playlist.At(state_.Playlist.Index());
}

QString MprisService::PlaybackStatus() const
{
    switch (state_.PlayerState) {
    case Playing:
        return QStringLiteral("Playing");
    case Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QVariantMap MprisService::Metadata() const
{
    if (const SongRecord* song = PlayingSong())
        return TrackMetadata(*song);
    return {};
}

double MprisService::Volume() const
{
    // The state holds percent, the bus expects a fraction: 37 becomes 0.37.
    return state_.Volume / 100.0;
}

qlonglong MprisService::Position() const
{
    if (const SongRecord* song = PlayingSong())
        return song->PositionSeconds * MicrosecondsPerSecond;
    return 0;
}

bool MprisService::CanPlay() const
{
    // The :: is needed to reach the free function, as the plain name would find this method.
    return ::CanPlay(state_);
}

bool MprisService::CanPause() const
{
    return ::CanPause(state_);
}

bool MprisService::CanSeek() const
{
    // The position bar seeks only while a song plays.
    return state_.PlayerState == Playing && PlayingSong() != nullptr;
}

bool MprisService::CanGoNext() const
{
    return HasNextSong(state_);
}

void MprisService::Command(PlayerCommand command)
{
    PostPlayerCommand(state_, command);
}

// The value is in the bar's own unit: percent for the volume bar, whole seconds for the position
// bar.
void MprisService::PostBarEvent(int gadget, int value)
{
    Event event;
    event.Kind = GadgetEvent;
    event.Source = gadget;
    event.BarValue = value;
    state_.Queue.Post(event);
}

void MprisService::SetVolume(double volume)
{
    // NaN fails both comparisons of the clamp below and would reach lround, which has no defined
    // result for it.
    if (std::isnan(volume))
        return;
    const double clamped = volume < 0.0 ? 0.0 : (volume > 1.0 ? 1.0 : volume);
    PostBarEvent(VolumeBarId, static_cast<int>(std::lround(clamped * 100.0)));
}

void MprisService::Seek(qlonglong offset)
{
    const SongRecord* song = PlayingSong();
    if (!CanSeek() || song == nullptr)
        return;
    // The offset is relative and may be negative: at 10 seconds, -15000000 gives -5000000, which
    // is then raised to the start of the song.
    qlonglong target = Position() + offset;
    if (target < 0)
        target = 0;
    // Past the end is the next song, as the interface asks.
    if (target > song->LengthSeconds * MicrosecondsPerSecond) {
        Command(PlayerCommand::Next);
        return;
    }
    // A target exactly at the song's length still comes here as a seek.
    PostBarEvent(PositionBarId, WholeSeconds(target));
}

void MprisService::SetPosition(const QString& trackId, qlonglong position)
{
    const SongRecord* song = PlayingSong();
    // The id must match the playing song, so a request sent just before a song change does not
    // move the next song.
    if (!CanSeek() || song == nullptr || trackId != TrackId(*song))
        return;
    // Unlike Seek, a position outside the song is ignored, neither clamped nor turned into a skip.
    if (position < 0 || position > song->LengthSeconds * MicrosecondsPerSecond)
        return;
    PostBarEvent(PositionBarId, WholeSeconds(position));
}

void MprisService::Quit()
{
    // As the window's close button asks.
    Event close;
    close.Kind = CloseWindowEvent;
    state_.Queue.Post(close);
}

void MprisService::Raise()
{
    if (window_ == nullptr)
        return;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

MprisService::Snapshot MprisService::Take() const
{
    Snapshot now;
    now.Status = PlaybackStatus();
    // Kept as the state's own percent, so that AfterTick compares it without the division in
    // Volume().
    now.Volume = state_.Volume;
    if (const SongRecord* song = PlayingSong()) {
        now.TrackId = TrackId(*song);
        now.Length = song->LengthSeconds;
    }
    now.CanPlay = CanPlay();
    now.CanPause = CanPause();
    now.CanSeek = CanSeek();
    now.CanGoNext = CanGoNext();
    now.Position = Position();
    if (const SongRecord* song = PlayingSong())
        now.Sounding = BASS_ChannelIsActive(song->Stream) == BASS_ACTIVE_PLAYING;
    return now;
}

void MprisService::AfterTick()
{
    const Snapshot now = Take();
    // Milliseconds to microseconds. The timer restarts on each call, just as announced_ is
    // replaced on each call, so both measure from the same moment.
    const qlonglong elapsed = sinceAnnounced_.restart() * 1000;

    QVariantMap changed;
    if (now.Status != announced_.Status)
        changed.insert("PlaybackStatus", now.Status);
    // The length is compared too, so that a new length for the same song sends the metadata again.
    if (now.TrackId != announced_.TrackId || now.Length != announced_.Length)
        changed.insert("Metadata", Metadata());
    if (now.Volume != announced_.Volume)
        changed.insert("Volume", Volume());
    if (now.CanPlay != announced_.CanPlay)
        changed.insert("CanPlay", now.CanPlay);
    if (now.CanPause != announced_.CanPause)
        changed.insert("CanPause", now.CanPause);
    if (now.CanSeek != announced_.CanSeek)
        changed.insert("CanSeek", now.CanSeek);
    if (now.CanGoNext != announced_.CanGoNext)
        changed.insert("CanGoNext", now.CanGoNext);

    if (!changed.isEmpty()) {
        // Qt does not send this signal for adaptor properties by itself, so it is built by hand.
        QDBusMessage signal = QDBusMessage::createSignal(
            ObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // The empty list is for properties named as changed without a value; here the values are
        // sent along.
        signal << QString::fromUtf8(PlayerInterface) << changed << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }
    // The position is never announced as a change; a jump within the same
    // playing song (the seek buttons and bar, a Seek from the bus) is.
    const bool samePlayingSong = now.Status == QLatin1String("Playing") &&
                                 announced_.Status == now.Status &&
                                 now.TrackId == announced_.TrackId && !now.TrackId.isEmpty();
    // A song that was not sounding (it had ended) did not move meanwhile,
    // however long the tick rested.
    const qlonglong moved = announced_.Sounding ? elapsed : 0;
    // With 10 s announced and 1 s elapsed, 11 s is expected: a reading of 12 s is within the
    // threshold, while 40 s is 29 s off and is signalled.
    if (samePlayingSong && std::llabs(now.Position - (announced_.Position + moved)) > SeekThreshold)
        emit player_->Seeked(now.Position);
    announced_ = now;
}
