/*
 * Forwards seconds to a slider; set the maximum first, since QSlider clamps larger values.
 */
#include "ui/SliderPosition.h"

#include <QSlider>

SliderPosition::SliderPosition(QSlider* slider) : QObject(slider), slider_(slider)
{
}

void SliderPosition::SetMaximum(int seconds)
{
    slider_->setMaximum(seconds);
}

void SliderPosition::SetValue(int seconds)
{
    slider_->setValue(seconds);
}
