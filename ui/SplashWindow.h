// The splash window: a 400 x 200 picture under a small caption with the
// title, centred on the screen, with no buttons and no system menu.
//
// Window managers draw what they like on a framed window (openbox gives any
// titled window a close button and a window menu), so the window asks for no
// frame at all and draws its own caption strip above the picture.
#pragma once

#include <QWidget>

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // `scale` is the main window's layout scale (ui/LayoutScale.h).
    explicit SplashWindow(const QString& title, double scale = 1);
};
