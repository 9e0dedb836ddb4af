// The program's dialogs, with the tick timer at rest while a box or an input
// box is open. The tick does not run behind a box, so the 10 ms timer that
// the command's event woke would only wake the program a hundred times a
// second for nothing. Once the box is closed the tick wakes and shows what
// changed meanwhile. A song that sounds still brings its own wake-ups (the
// engine's sends) behind a box.
#pragma once

#include "core/Dialogs.h"

class TickSwitch;

class DialogsWithTickAtRest : public Dialogs {
public:
    DialogsWithTickAtRest(Dialogs& shown, TickSwitch& tick) : shown_(shown), tick_(tick) {}

    void ShowMessage(const QString& title, const QString& text) override;
    QString AskText(const QString& title, const QString& prompt) override;
    void BeginTextDrag(QObject* source, const QString& text) override;

private:
    Dialogs& shown_;
    TickSwitch& tick_;
};
