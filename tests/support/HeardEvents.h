// What a screen reader would be told while one of these lives: every
// accessibility event Qt raises is kept here instead of going to the
// platform, and Qt acts as if a reader were listening.
#pragma once

#include <QAccessible>
#include <QString>

#include <vector>

// Makes Qt believe a screen reader listens (or no longer does): Qt's own
// widgets raise their events only then. The platform's accessibility keeps
// that flag, so it is set there.
void SetReaderListening(bool listening);

struct HeardEvent {
    QAccessible::Event Type;
    QObject* Object;
    int Row = -1;      // of a table cell the event names, else -1
    QString Inserted;  // the new text of a text update
};

class HeardEvents {
public:
    HeardEvents()
    {
        current_ = this;
        wasActive_ = QAccessible::isActive();
        previous_ = QAccessible::installUpdateHandler(&HeardEvents::Record);
        SetReaderListening(true);
    }
    ~HeardEvents()
    {
        QAccessible::installUpdateHandler(previous_);
        SetReaderListening(wasActive_);
        current_ = nullptr;
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    std::vector<HeardEvent> Of(const QObject* object, QAccessible::Event type) const
    {
        std::vector<HeardEvent> found;
        for (const HeardEvent& event : events_)
            if (event.Object == object && event.Type == type)
                found.push_back(event);
        return found;
    }
    void Clear() { events_.clear(); }

private:
    static void Record(QAccessibleEvent* event)
    {
        HeardEvent heard{event->type(), event->object(), -1, QString()};
        if (event->child() >= 0)
            if (QAccessibleInterface* child = event->accessibleInterface())
                if (QAccessibleTableCellInterface* cell = child->tableCellInterface())
                    heard.Row = cell->rowIndex();
        if (event->type() == QAccessible::TextUpdated)
            heard.Inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        current_->events_.push_back(heard);
    }

    static inline HeardEvents* current_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    bool wasActive_ = false;
    std::vector<HeardEvent> events_;
};
