/*
 * Turns the desktop's font and screen into one factor, never below 1, and rounds layout lengths
 * and rectangle edges with it.
 */
#include "ui/LayoutScale.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFont>
#include <QScreen>

double LayoutScale(double points, double dotsPerInch, QSize layout, QSize available)
{
    if (points <= 0 || dotsPerInch <= 0)
        return 1;
    double scale = (points * dotsPerInch) / (LayoutPoints * LayoutDotsPerInch);
    // 12 points at 96 dots per inch give 1.33; 1000 available pixels for an 890-wide layout cap it
    // at 1.12.
    if (!layout.isEmpty() && !available.isEmpty())
        scale = std::min({scale, double(available.width()) / layout.width(),
                          double(available.height()) / layout.height()});
    // Comes last: a screen smaller than the layout still gives 1.
    return std::max(scale, 1.0);
}

double DesktopLayoutScale(QSize layout)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const double dotsPerInch = screen->logicalDotsPerInchY();
    // A theme may give its font in pixels rather than points.
    const QFont font = QApplication::font();
    // pointSizeF() is -1 for a font sized in pixels.
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / dotsPerInch;
    return LayoutScale(points, dotsPerInch, layout, screen->availableGeometry().size());
}

int Scaled(int length, double scale)
{
    return static_cast<int>(std::lround(length * scale));
}

QSize Scaled(QSize size, double scale)
{
    return {Scaled(size.width(), scale), Scaled(size.height(), scale)};
}

QRect Scaled(const QRect& place, double scale)
{
    // At 1.5, x 5 and width 5 become 8 and 7: the right edge, 10, lands on 15.
    const int left = Scaled(place.x(), scale);
    const int top = Scaled(place.y(), scale);
    return {left, top, Scaled(place.x() + place.width(), scale) - left,
            Scaled(place.y() + place.height(), scale) - top};
}
