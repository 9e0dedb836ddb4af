#include "ui/FixedTextSize.h"

#include <QFontMetrics>

#include "ui/LayoutScale.h"

QFont FixedSizeFont(int pixels)
{
    // A default QFont resolves nothing; setting the pixel size makes the size
    // the one attribute a widget takes from it rather than from its parent.
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

void PrepareWindowFont(double scale)
{
    QFontMetrics(FixedSizeFont(Scaled(WindowTextPixels, scale))).horizontalAdvance(QStringLiteral("Volumen: 50"));
}
