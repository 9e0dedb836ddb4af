/*
 * Passes the property reads and calls of the bus interface on to MprisService, and keeps no
 * playback state of its own. Transport slots become a PlayerCommand, while volume and seeking go
 * to service methods that check the values first. Previous and OpenUri accept the call and do
 * nothing.
 */
#include "mpris/MprisPlayerAdaptor.h"

#include "mpris/MprisService.h"

// The service is both the QObject parent, through which Qt exports and deletes this adaptor, and
// the target of the calls.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return service_->PlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return service_->Metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return service_->Volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    service_->SetVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const
{
    return service_->Position();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return service_->CanGoNext();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return service_->CanPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return service_->CanPause();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return service_->CanSeek();
}

void MprisPlayerAdaptor::Next()
{
    service_->Command(PlayerCommand::Next);
}

void MprisPlayerAdaptor::Previous()
{
    // CanGoPrevious is false: nothing to do.
}

void MprisPlayerAdaptor::Pause()
{
    service_->Command(PlayerCommand::Pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    service_->Command(PlayerCommand::PlayPause);
}

void MprisPlayerAdaptor::Stop()
{
    service_->Command(PlayerCommand::Stop);
}

void MprisPlayerAdaptor::Play()
{
    service_->Command(PlayerCommand::Play);
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    service_->Seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    // The path goes along as text because the service compares it with the playing song's id.
    service_->SetPosition(TrackId.path(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString&)
{
    // No URI schemes are offered; songs come in through the window.
}
