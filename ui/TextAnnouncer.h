// Tells screen readers that a label's text changed. Qt raises nothing when a
// label with an accessible name gets a new text, so a reader would never
// hear the play time or the activity move on.
#pragma once

#include <chrono>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QLabel;
class QTimer;

class TextAnnouncer : public QObject {
public:
    // At most one announcement per `gap`: a change inside it is told when
    // it ends, with the text as it then stands. A zero gap tells each one.
    TextAnnouncer(QLabel* label, std::chrono::milliseconds gap);

    // Call after the label took its new text.
    void TextChanged();

private:
    void Announce();

    QLabel* label_;
    std::chrono::milliseconds gap_;
    QElapsedTimer sinceAnnounced_;
    QTimer* later_;      // single shot, armed only while a change waits
    QString announced_;  // what readers heard last
};
