// Every interaction that blocks on the user goes through here: message boxes,
// the search input box and the row drag out of the library. The real one is
// modal Qt (ui/QtDialogs.h); tests install a recorder that never blocks.
#pragma once

#include <QString>

class QObject;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box with one OK button.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // A modal input box; the empty text when cancelled.
    virtual QString AskText(const QString& title, const QString& prompt) = 0;
    // A text drag with the copy action, started from `source` (the view the
    // row is dragged out of); returns when the user drops or cancels (the
    // drop arrives later as an event).
    virtual void BeginTextDrag(QObject* source, const QString& text) = 0;
};
