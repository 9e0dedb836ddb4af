#include "ui/TextAnnouncer.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

TextAnnouncer::TextAnnouncer(QLabel* label, std::chrono::milliseconds gap)
    : QObject(label), label_(label), gap_(gap), later_(new QTimer(this)), announced_(label->text())
{
    later_->setSingleShot(true);
    connect(later_, &QTimer::timeout, this, &TextAnnouncer::Announce);
}

void TextAnnouncer::TextChanged()
{
    // Without a reader there is nobody to tell, and no timer need run.
    if (!QAccessible::isActive()) {
        announced_ = label_->text();
        return;
    }
    if (later_->isActive())
        return;  // the waiting announcement takes this text along
    const auto waited = std::chrono::milliseconds(
        sinceAnnounced_.isValid() ? sinceAnnounced_.elapsed() : gap_.count());
    if (waited >= gap_)
        Announce();
    else
        later_->start(gap_ - waited);
}

void TextAnnouncer::Announce()
{
    const QString shown = label_->text();
    if (shown == announced_)
        return;
    // Told as the old text replaced by the new one, from the first character.
    QAccessibleTextUpdateEvent event(label_, 0, announced_, shown);
    QAccessible::updateAccessibility(&event);
    announced_ = shown;
    sinceAnnounced_.start();
}
