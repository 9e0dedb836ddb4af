// The pictures and the program icon built into the program (assets/assets.qrc).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A picture by its file name, e.g. "splash.png"; a null pixmap when missing.
// On a screen scaled above 1 (QT_SCALE_FACTOR=2, a high-density display) it
// is the copy rendered at twice the size ("splash@2x.png"), marked so that it
// still covers the same logical pixels and stays sharp. `ratio` defaults to
// the highest device pixel ratio of the screens.
// For a window laid out larger (`scale` above 1) the picture covers `scale`
// times its logical size, smoothly resampled from the sharper copy where
// that has the pixels.
QPixmap LoadPicture(const QString& name, qreal ratio = 0, double scale = 1);

// The program icon in its six sizes, 16 to 256 pixels.
QIcon ProgramIcon();
