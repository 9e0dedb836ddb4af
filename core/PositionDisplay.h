// The playing song's position in whole seconds out of its length, as the
// timer tick shows it (ui/SliderPosition puts it on the position bar).
#pragma once

class PositionDisplay {
public:
    virtual void SetMaximum(int seconds) = 0;
    virtual void SetValue(int seconds) = 0;

protected:
    ~PositionDisplay() = default;
};
