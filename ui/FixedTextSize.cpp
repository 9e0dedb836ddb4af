#include "ui/FixedTextSize.h"

#include <cmath>

int WindowTextPixelsAt(double scale)
{
    return static_cast<int>(std::floor(WindowTextPixels * scale + 1e-9));
}

QFont FixedSizeFont(int pixels)
{
    // A default QFont resolves nothing; setting the pixel size makes the size
    // the one attribute a widget takes from it rather than from its parent.
    QFont font;
    font.setPixelSize(pixels);
    return font;
}
