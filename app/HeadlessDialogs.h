// Dialogs for runs without anybody at the screen (scripted checks of the
// whole program): with TORNALUX_PRINT_DIALOGS=1 in the environment every box
// is written to standard output as "title|text" and answered at once.
// Drags stay real: they need a pointer, not somebody to read a box.
#pragma once

#include <memory>

#include "ui/QtDialogs.h"

class PrintingDialogs : public QtDialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override;
    QString AskText(const QString& title, const QString& prompt) override;
};

// PrintingDialogs when the environment asks for them, else nullptr.
std::unique_ptr<Dialogs> MakeHeadlessDialogsIfAsked();
