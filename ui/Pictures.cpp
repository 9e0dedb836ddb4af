#include "ui/Pictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QStyle>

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

// Every picture is a PNG. Read as one and nothing else: Qt's own file
// loading guesses the format by asking every image plugin, which loads the
// GIF, ICO and JPEG libraries into a program that shows none.
static QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap LoadPicture(const QString& name, qreal ratio)
{
    RegisterPictures();
    if (ratio <= 0)
        ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
        QString sharp = name;
        sharp.insert(name.lastIndexOf('.'), QStringLiteral("@2x"));
        QPixmap picture = ReadPng(QStringLiteral(":/pictures/") + sharp);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return ReadPng(QStringLiteral(":/pictures/") + name);
}

QIcon ProgramIcon()
{
    // Decoded once for both windows, and let go with the application, before
    // its picture support.
    static QIcon* decoded = nullptr;
    if (decoded == nullptr) {
        RegisterPictures();
        decoded = new QIcon;
        for (int size : {16, 32, 48, 64, 128, 256})
            decoded->addPixmap(ReadPng(QStringLiteral(":/pictures/icon-%1.png").arg(size)));
        qAddPostRoutine([] {
            delete decoded;
            decoded = nullptr;
        });
    }
    return *decoded;
}

void PrepareStylePictures()
{
    if (QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
}
