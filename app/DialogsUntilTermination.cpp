/*
 * Each call asks the queue afresh and reaches shown_ only while no termination is requested.
 */
#include "app/DialogsUntilTermination.h"

#include "core/EventQueue.h"

void DialogsUntilTermination::ShowMessage(const QString& title, const QString& text)
{
    if (!queue_.TerminationRequested())
        shown_.ShowMessage(title, text);
}

QString DialogsUntilTermination::AskText(const QString& title, const QString& prompt)
{
    if (queue_.TerminationRequested())
        return QString();
    // A signal that comes once the box is open is left to TerminationSignals, which rejects it.
    return shown_.AskText(title, prompt);
}

void DialogsUntilTermination::BeginTextDrag(QObject* source, const QString& text)
{
    if (!queue_.TerminationRequested())
        shown_.BeginTextDrag(source, text);
}
