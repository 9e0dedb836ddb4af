#include "ui/LabelLine.h"

#include <QLabel>

LabelLine::LabelLine(QLabel* label) : QObject(label), label_(label)
{
}

void LabelLine::SetText(const QString& text)
{
    label_->setText(text);
}

QString LabelLine::Text() const
{
    return label_->text();
}
