#include "app/DialogsWithTickAtRest.h"

#include "core/TickSwitch.h"

namespace {
// Rests the tick for as long as it lives, and wakes it after.
class TickAtRest {
public:
    explicit TickAtRest(TickSwitch& tick) : tick_(tick) { tick_.Rest(); }
    ~TickAtRest() { tick_.Wake(); }
    TickAtRest(const TickAtRest&) = delete;
    TickAtRest& operator=(const TickAtRest&) = delete;

private:
    TickSwitch& tick_;
};
}  // namespace

void DialogsWithTickAtRest::ShowMessage(const QString& title, const QString& text)
{
    TickAtRest rest(tick_);
    shown_.ShowMessage(title, text);
}

QString DialogsWithTickAtRest::AskText(const QString& title, const QString& prompt)
{
    TickAtRest rest(tick_);
    return shown_.AskText(title, prompt);
}

void DialogsWithTickAtRest::BeginTextDrag(QObject* source, const QString& text)
{
    // Not a box: a drag is left as it is.
    shown_.BeginTextDrag(source, text);
}
