// A smooth vertical bar for the output level, 0..32000, whose bar colour
// follows the level. It repaints only what a change alters: nothing when
// the bar keeps its height and colour, only the rows between the old and
// the new top when just the height changes.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

#include "core/LevelDisplay.h"

class LevelMeter : public QWidget, public LevelDisplay {
    Q_OBJECT
public:
    static constexpr int Maximum = 32000;

    explicit LevelMeter(QWidget* parent = nullptr);
    void SetValue(int value) override;  // clamped to 0..Maximum when drawn
    int Value() const override { return value_; }
    void SetBarColor(const QColor& color) override;
    QColor BarColor() const override { return barColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect Frame() const { return rect().adjusted(0, 0, -1, -1); }
    int BarHeight(int value) const;  // in pixels, for the current size
    int BarTop(int barHeight) const { return Frame().bottom() - barHeight + 1; }

    int value_ = 0;
    QColor barColor_{255, 0, 0};
};
