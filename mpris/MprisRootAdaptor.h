// org.mpris.MediaPlayer2: who the player is, and Raise and Quit.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class MprisService;

// The names in Q_PROPERTY are what clients see on the bus, so renaming one breaks them; the
// getters behind READ can be renamed freely.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService* service);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // The service creates only the root and player adaptors, so there is no track list interface
    // to announce.
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    // Nothing is opened from the bus: songs come in through the window.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    // Qt exports public slots as bus methods: a slot added here becomes callable by clients.
    void Raise();
    void Quit();

private:
    MprisService* service_;
};
