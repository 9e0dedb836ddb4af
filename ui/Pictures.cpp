#include "ui/Pictures.h"

// The resources live in the static core library, so the linker would drop
// them unless something registers them by name.
static void RegisterPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)registered;
}

QPixmap LoadPicture(const QString& name)
{
    RegisterPictures();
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
