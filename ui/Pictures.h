// The pictures and the program icon built into the program (assets/assets.qrc).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A picture by its file name, e.g. "splash.png"; a null pixmap when missing.
QPixmap LoadPicture(const QString& name);

// The program icon in its six sizes, 16 to 256 pixels.
QIcon ProgramIcon();
