// The main window's texts have sizes in pixels, not points. Every gadget has
// a fixed place and size, so a desktop font of 14 or 20 points taken as it is
// would clip "+1", "<<" or "Song: No Information", and a taller menu bar or
// status bar would cover the lowest gadgets. A larger desktop text makes the
// whole layout larger instead (ui/LayoutScale.h), these sizes with it. The
// family stays the desktop's.
#pragma once

#include <QFont>

// The size the layout was drawn for: a 9 point font on a 96 dpi screen.
inline constexpr int WindowTextPixels = 11;
// Status fields never shrink their text below this (both at a scale of 1).
inline constexpr int SmallestStatusTextPixels = 8;

// The window's text size at a layout scale, rounded down: a text that fits
// its gadget as drawn then still fits the gadget made larger.
int WindowTextPixelsAt(double scale);

// The application's font (or whatever a parent widget gives) with only its
// size replaced: setFont on a widget fixes the size and keeps the family.
QFont FixedSizeFont(int pixels);
