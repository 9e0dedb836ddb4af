// A line of text the layers below the window show (ActivityText, TimeText).
// The window's labels implement it (ui/LabelLine).
#pragma once

#include <QString>

class TextLine {
public:
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() const = 0;

protected:
    ~TextLine() = default;
};
