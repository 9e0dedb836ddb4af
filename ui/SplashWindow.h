// The splash window: 400 x 200, centred, a small tool-window caption with the
// title, showing the splash picture.
#pragma once

#include <QWidget>

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString& title);
};
