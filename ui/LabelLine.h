// A label as the layers below the window show a line of text in it. Made as
// a child of its label, it goes with the label.
#pragma once

#include <QObject>

#include "core/TextLine.h"

class QLabel;

class LabelLine : public QObject, public TextLine {
public:
    explicit LabelLine(QLabel* label);

    void SetText(const QString& text) override;
    QString Text() const override;

private:
    QLabel* label_;
};
