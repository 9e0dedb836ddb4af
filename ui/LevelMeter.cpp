#include "ui/LevelMeter.h"

#include <QPainter>

#include <algorithm>

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent)
{
    // The meter paints every pixel itself; Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LevelMeter::SetValue(int value)
{
    if (value == value_)
        return;
    value_ = value;
    update();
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
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), Qt::white);
    const int clamped = std::clamp(value_, 0, Maximum);
    const int inner = frame.height() - 1;
    const int barHeight = static_cast<int>(static_cast<long long>(inner) * clamped / Maximum);
    // The bar grows from the bottom, as a vertical progress bar does.
    painter.fillRect(QRect(1, frame.bottom() - barHeight + 1, frame.width() - 1, barHeight),
                     barColor_);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}
