#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The resources live in the static ui library, so the linker would drop
// them unless something registers them by name.
static void RegisterPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)registered;
}

// The picture as stored: the copy at twice the size when `density` asks for
// more pixels than the plain one has and there is such a copy.
static QPixmap StoredPicture(const QString& name, qreal density)
{
    if (density > 1.0) {
        QString sharp = name;
        sharp.insert(name.lastIndexOf('.'), QStringLiteral("@2x"));
        QPixmap picture(QStringLiteral(":/pictures/") + sharp);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

QPixmap LoadPicture(const QString& name, qreal ratio, double scale)
{
    RegisterPictures();
    if (ratio <= 0)
        ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap picture = StoredPicture(name, ratio * scale);
    if (scale == 1.0 || picture.isNull())
        return picture;
    // Resampled once here: a painter that stretched it on every paint would
    // pick pixels rather than blend them.
    const QSizeF covered = picture.deviceIndependentSize() * scale;
    QPixmap resized =
        picture.scaled((covered * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resized.setDevicePixelRatio(ratio);
    return resized;
}

QIcon ProgramIcon()
{
    // Decoded once for both windows (Qt reads all six sizes as they are
    // added), and let go with the application, before its picture support.
    static QIcon* decoded = nullptr;
    if (decoded == nullptr) {
        RegisterPictures();
        decoded = new QIcon;
        for (int size : {16, 32, 48, 64, 128, 256})
            decoded->addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
        qAddPostRoutine([] {
            delete decoded;
            decoded = nullptr;
        });
    }
    return *decoded;
}
