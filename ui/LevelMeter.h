// A smooth vertical bar for the output level, 0..32000, whose bar colour
// follows the level. Setting the same value or colour again does not repaint.
#pragma once

#include <QColor>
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
    int value_ = 0;
    QColor barColor_{255, 0, 0};
};
