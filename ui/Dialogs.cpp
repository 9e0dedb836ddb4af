/*
 * Shows message boxes, text questions and text drags through Qt; each call runs its own event loop
 * and returns only once the user has finished.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDrag>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>

void QtDialogs::ShowMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString QtDialogs::AskText(const QString& title, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, QString(), &ok);
    // Cancel gives a null string, for which isEmpty() holds just as it does for a confirmed empty
    // field.
    return ok ? text : QString();
}

void QtDialogs::BeginTextDrag(QWidget* source, const QString& text)
{
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setText(text);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
