/*
 * Turns a playlist record into the metadata map for the desktop, with the track id derived from
 * the stream handle and the title falling back to the file name.
 */
#include "mpris/TrackMetadata.h"

#include <QDBusObjectPath>
#include <QStringList>
#include <QUrl>

#include "core/SongRecord.h"

namespace {

constexpr qlonglong MicrosecondsPerSecond = 1000000;

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString TrackId(const SongRecord& record)
{
    // Records without a stream all share this one path, so it identifies no particular song.
    if (record.Stream == 0)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QStringLiteral("/org/kelbrandt/tornalux/track/%1").arg(record.Stream);
}

QVariantMap TrackMetadata(const SongRecord& record)
{
    QVariantMap metadata;
    // Wrapped so that it crosses the bus as an object path, not as a plain string.
    metadata.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(TrackId(record))));
    // A song of 215 seconds gives 215000000.
    metadata.insert("mpris:length", qlonglong(record.LengthSeconds) * MicrosecondsPerSecond);
    const QString title = Utf8(record.Title.Text());
    metadata.insert("xesam:title", title.isEmpty() ? Utf8(record.FileName) : title);
    if (!record.Artist.Empty())
        metadata.insert("xesam:artist", QStringList{Utf8(record.Artist.Text())});
    if (!record.Album.Empty())
        metadata.insert("xesam:album", Utf8(record.Album.Text()));
    metadata.insert("xesam:url",
                    QUrl::fromLocalFile(Utf8(record.FullPath())).toString(QUrl::FullyEncoded));
    return metadata;
}
