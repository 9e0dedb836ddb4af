/*
 * Builds a frameless splash window: a caption label standing in for a title bar, above a scaled
 * picture. The picture's size is worked out first because its width sets the caption's; the
 * caption's height, which follows from its font, then places the picture and completes the
 * window's height.
 */
#include "ui/SplashWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include "core/GadgetNumbers.h"
#include "ui/LayoutScale.h"
#include "ui/Pictures.h"

namespace {
constexpr QSize SplashPictureSize(400, 200);

// A tool-window caption: the title in a small bold face on the desktop's
// colours for an active title bar.
QLabel* MakeCaption(const QString& title, int width, QWidget* parent)
{
    auto* caption = new QLabel(title, parent);
    caption->setObjectName("SplashCaption");
    QFont font = caption->font();
    font.setBold(true);
    // A font sized in pixels reports a point size of -1 and keeps its size; 10 points become 9.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.9);
    caption->setFont(font);
    QPalette colours = caption->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::WindowText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    caption->setPalette(colours);
    // A label does not paint its Window colour by default; without this the highlight background
    // would be missing.
    caption->setAutoFillBackground(true);
    caption->setIndent(6);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setGeometry(0, 0, width, QFontMetrics(font).height() + 6);
    return caption;
}
}  // namespace

SplashWindow::SplashWindow(const QString& title, double scale)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(title);
    setWindowIcon(ProgramIcon());
    // The caption is in the desktop's font already; the picture grows with
    // the main window's layout.
    const QSize pictureSize = Scaled(SplashPictureSize, scale);
    QLabel* caption = MakeCaption(title, pictureSize.width(), this);

    auto* client = new QWidget(this);
    client->setGeometry(0, caption->height(), pictureSize.width(), pictureSize.height());
    auto* picture = new QLabel(client);
    picture->setObjectName("SplashImage");
    picture->setProperty("GadgetNumber", SplashImageId);
    picture->setAccessibleName("splash picture");
    picture->setGeometry(0, 0, pictureSize.width(), pictureSize.height());
    picture->setPixmap(LoadPicture("splash.png", 0, scale));

    // With a scaled picture of 400 by 200 and a caption 24 high, the window is 400 by 224.
    const QSize size(pictureSize.width(), caption->height() + pictureSize.height());
    setFixedSize(size);
    // Centred in the area that taskbars and docks leave free; without a screen only the size is
    // set.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size,
                                        screen->availableGeometry()));
}
