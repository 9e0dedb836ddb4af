#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDrag>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>

void QtDialogs::ShowMessage(const QString& title, const QString& text)
{
    // The texts stay the program's own; only how they look is mended. The
    // line feed + carriage return pair (the song information) is one line
    // break, an empty title would show the program's name in its place, and
    // no text is ever read as markup.
    QString shown = text;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QStringLiteral(" ") : title, shown,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::AskText(const QString& title, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

void QtDialogs::BeginTextDrag(QObject* source, const QString& text)
{
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setText(text);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
