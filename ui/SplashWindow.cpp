#include "ui/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include "core/GadgetNumbers.h"
#include "ui/Pictures.h"

namespace {
constexpr QSize SplashSize(400, 200);
}

SplashWindow::SplashWindow(const QString& title)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(title);
    setWindowIcon(ProgramIcon());
    setFixedSize(SplashSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, SplashSize,
                                        screen->availableGeometry()));

    auto* picture = new QLabel(this);
    picture->setObjectName("SplashImage");
    picture->setProperty("GadgetNumber", SplashImageId);
    picture->setAccessibleName("splash picture");
    picture->setGeometry(0, 0, SplashSize.width(), SplashSize.height());
    picture->setPixmap(LoadPicture("splash.png"));
}
