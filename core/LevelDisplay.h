// An output level meter as the playback drives it (the window's meters
// draw it).
#pragma once

#include <QColor>

class LevelDisplay {
public:
    virtual void SetValue(int value) = 0;  // 0..32000 drawn; more is clamped
    virtual int Value() const = 0;
    virtual void SetBarColor(const QColor& color) = 0;
    virtual QColor BarColor() const = 0;

protected:
    ~LevelDisplay() = default;
};
