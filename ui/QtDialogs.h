// The real message boxes, input box and row drag: modal Qt.
#pragma once

#include "core/Dialogs.h"

// The real, modal Qt boxes.
class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override;
    QString AskText(const QString& title, const QString& prompt) override;
    void BeginTextDrag(QObject* source, const QString& text) override;
};
