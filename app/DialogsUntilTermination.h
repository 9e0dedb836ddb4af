// The program's dialogs until a termination signal came; from then on no
// box shows and no drag starts: each returns at once as if dismissed (an
// input box as cancelled), so that a long operation that would show more
// boxes runs out and the shutdown follows.
#pragma once

#include "core/Dialogs.h"

class EventQueue;

class DialogsUntilTermination : public Dialogs {
public:
    DialogsUntilTermination(Dialogs& shown, const EventQueue& queue) : shown_(shown), queue_(queue)
    {
    }

    void ShowMessage(const QString& title, const QString& text) override;
    QString AskText(const QString& title, const QString& prompt) override;
    void BeginTextDrag(QObject* source, const QString& text) override;

private:
    Dialogs& shown_;
    const EventQueue& queue_;
};
