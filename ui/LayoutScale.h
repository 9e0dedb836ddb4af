// The main window's layout is drawn in pixels for one text size. A desktop
// set to larger text (a bigger font, or more dots per inch as GNOME's and
// KDE's "large text" give) gets the whole layout larger by one factor:
// window, gadgets, texts, columns and pictures, so that its proportions stay
// and no text outgrows its gadget.
#pragma once

#include <QRect>
#include <QSize>

// The text size the layout was drawn for: Qt's default font, 9 points, on a
// screen of 96 logical dots per inch.
inline constexpr double LayoutPoints = 9;
inline constexpr double LayoutDotsPerInch = 96;

// The factor for a desktop font of `points` on a screen of `dotsPerInch`:
// exactly 1 at the size the layout was drawn for, and in proportion to the
// text's height in pixels above it. A smaller text keeps the layout as drawn.
// When `available` is given, no larger than lets `layout` fit inside it.
double LayoutScale(double points, double dotsPerInch, QSize layout = {}, QSize available = {});

// The factor for the application's font (the platform theme's) and the
// primary screen, for a layout of `layout` pixels.
double DesktopLayoutScale(QSize layout);

// Lengths and places of the layout at a scale. A rectangle's edges are
// scaled, not its size, so that gadgets which touch at 1 still touch.
int Scaled(int length, double scale);
QSize Scaled(QSize size, double scale);
QRect Scaled(const QRect& place, double scale);
