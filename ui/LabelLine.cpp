/*
 * Writes text into a QLabel and notifies a TextAnnouncer only when the text differs, so repeating
 * the shown line announces nothing.
 */
#include "ui/LabelLine.h"

#include <QLabel>

#include "ui/TextAnnouncer.h"

LabelLine::LabelLine(QLabel* label, std::chrono::milliseconds announceGap)
    : QObject(label), label_(label), announcer_(new TextAnnouncer(label, announceGap))
{
}

void LabelLine::SetText(const QString& text)
{
    if (text == label_->text())
        return;
    label_->setText(text);
    announcer_->TextChanged();
}

QString LabelLine::Text() const
{
    return label_->text();
}
