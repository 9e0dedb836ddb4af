// A label as the layers below the window show a line of text in it. Made as
// a child of its label, it goes with the label. Each new text is announced
// to screen readers, at most once per `announceGap`.
#pragma once

#include <chrono>

#include <QObject>

#include "core/TextLine.h"

class QLabel;
class TextAnnouncer;

class LabelLine : public QObject, public TextLine {
public:
    explicit LabelLine(QLabel* label,
                       std::chrono::milliseconds announceGap = std::chrono::milliseconds(0));

    void SetText(const QString& text) override;
    QString Text() const override;

private:
    QLabel* label_;
    TextAnnouncer* announcer_;
};
