// The program as a media player on the session bus, under the name
// org.mpris.MediaPlayer2.tornalux, for the desktop's media widget, its
// media keys and tools such as playerctl.
//
// Commands from the bus never act themselves: each posts an event onto the
// program's queue, a player command (playback/PlayerCommands.h) or the event
// of the bar that does the same thing (volume, seek), and the main loop
// carries it out. A command that cannot act does nothing and shows no box:
// the desktop is told beforehand through CanPlay, CanPause, CanSeek and
// CanGoNext. A call that arrives while a handler runs (a message box is open)
// only queues, so nothing is re-entered. Properties are read from the global
// state when asked; changes of status, song (its length too), volume and
// the Can* properties are announced from the tick, by comparing with what
// was announced last, so at most once per tick and only when something
// changed. Without a session bus the program runs as before. A second
// Tornalux on the same bus waits for the name and takes it when the first
// ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>

#include "playback/PlayerCommands.h"

class MprisPlayerAdaptor;
class QWidget;
struct GlobalState;
struct SongRecord;

class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* BusName = "org.mpris.MediaPlayer2.tornalux";
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";

    // Registers on the session bus when there is one and hooks into the
    // state's tick; `window` is what Raise brings to the front.
    MprisService(GlobalState& state, QWidget* window);
    ~MprisService() override;

    // False when there is no session bus or the name could neither be had
    // nor waited for.
    bool Registered() const { return registered_; }
    // Whether the name is this program's now; while another program holds
    // it this one waits in the bus's queue.
    bool OwnsName() const { return ownsName_; }

    // Read by the adaptors.
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    double Volume() const;
    qlonglong Position() const;  // microseconds, as the window shows it
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanGoNext() const;

    // Commands of the adaptors; each only posts an event.
    void Command(PlayerCommand command);
    void SetVolume(double volume);
    void Seek(qlonglong offset);
    void SetPosition(const QString& trackId, qlonglong position);
    void Quit();
    // Brings the window to the front; touches nothing of the player.
    void Raise();

private:
    // What the player interface has announced.
    struct Snapshot {
        QString Status;
        int Volume = 0;
        QString TrackId;
        bool CanPlay = false;
        bool CanPause = false;
        int32_t Length = 0;  // seconds; the tick corrects it as the song decodes
        bool CanSeek = false;
        bool CanGoNext = false;
        qlonglong Position = 0;
        bool Sounding = false;  // the song's stream plays, so its position moves
    };

    Snapshot Take() const;
    void AfterTick();
    void PostBarEvent(int gadget, int value);
    const SongRecord* PlayingSong() const;

    GlobalState& state_;
    QWidget* window_;
    MprisPlayerAdaptor* player_ = nullptr;
    bool registered_ = false;
    bool ownsName_ = false;
    Snapshot announced_;
    QElapsedTimer sinceAnnounced_;
};
