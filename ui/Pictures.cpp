#include "ui/Pictures.h"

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

QPixmap LoadPicture(const QString& name, qreal ratio)
{
    RegisterPictures();
    if (ratio <= 0)
        ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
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

QIcon ProgramIcon()
{
    RegisterPictures();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
