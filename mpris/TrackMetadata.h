// How the desktop's player interface names and describes a playlist song.
#pragma once

#include <QString>
#include <QVariantMap>

struct SongRecord;

// Object path naming the song while it is on the playlist: its stream
// handle, which no other record shares. A song without a stream is "no
// track", as it cannot play.
QString TrackId(const SongRecord& record);

// mpris:trackid, mpris:length (microseconds), xesam:title (the file name
// when the tag has no title, as the window shows it), xesam:artist,
// xesam:album (each only when the tag has one) and xesam:url.
QVariantMap TrackMetadata(const SongRecord& record);
