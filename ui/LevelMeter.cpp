#include "ui/LevelMeter.h"

#include <QPainter>

#include <algorithm>

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent)
{
    // The meter paints every pixel itself; Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int LevelMeter::BarHeight(int value) const
{
    const int inner = Frame().height() - 1;
    const int clamped = std::clamp(value, 0, Maximum);
    return static_cast<int>(static_cast<long long>(inner) * clamped / Maximum);
}

void LevelMeter::SetValue(int value)
{
    if (value == value_)
        return;
    const int before = BarHeight(value_);
    value_ = value;
    const int after = BarHeight(value_);
    // The meter follows the music a hundred times a second: a level that
    // lands on the same pixel row costs no paint, and a moved top repaints
    // only the rows that change colour (the frame columns with them).
    if (after != before) {
        const int top = BarTop(std::max(before, after));
        update(QRect(0, top, width(), BarTop(std::min(before, after)) - top));
    }
}

void LevelMeter::SetBarColor(const QColor& color)
{
    if (color == barColor_)
        return;
    barColor_ = color;
    update();
}

void LevelMeter::paintEvent(QPaintEvent*)
{
    // Qt clips the painter to the region to repaint, so a partial update
    // draws the same pixels a full one draws there.
    QPainter painter(this);
    const QRect frame = Frame();
    painter.fillRect(rect(), Qt::white);
    const int barHeight = BarHeight(value_);
    // The bar grows from the bottom, as a vertical progress bar does.
    painter.fillRect(QRect(1, BarTop(barHeight), frame.width() - 1, barHeight), barColor_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}
