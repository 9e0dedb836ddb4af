/*
 * Boxes and text prompts share one printing path, and the environment value must be exactly 1 to
 * choose it.
 */
#include "app/HeadlessDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void PrintingDialogs::ShowMessage(const QString& title, const QString& text)
{
    std::printf("%s|%s\n", title.toUtf8().constData(), text.toUtf8().constData());
    // Output to a pipe or file is block-buffered, so without this the line would lag.
    std::fflush(stdout);
}

QString PrintingDialogs::AskText(const QString& title, const QString& prompt)
{
    ShowMessage(title, prompt);
    return QString();
}

std::unique_ptr<Dialogs> MakeHeadlessDialogsIfAsked()
{
    const char* value = std::getenv("TORNALUX_PRINT_DIALOGS");
    if (value != nullptr && std::strcmp(value, "1") == 0)
        return std::make_unique<PrintingDialogs>();
    return nullptr;
}
