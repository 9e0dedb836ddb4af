// A slider as the timer tick shows the playing song's position on it. Made
// as a child of its slider, it goes with the slider.
#pragma once

#include <QObject>

#include "core/PositionDisplay.h"

class QSlider;

class SliderPosition : public QObject, public PositionDisplay {
public:
    explicit SliderPosition(QSlider* slider);

    // QSlider leaves an unchanged range or value alone: no signal, no repaint.
    void SetMaximum(int seconds) override;
    void SetValue(int seconds) override;

private:
    QSlider* slider_;
};
