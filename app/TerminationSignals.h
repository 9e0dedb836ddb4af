// SIGTERM and SIGINT become a termination request in the program's queue,
// which no poll discards, so a killed Tornalux still shuts down in order and
// ends with exit code 0.
#pragma once

#include <QObject>

class EventQueue;
class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(EventQueue& queue);
    ~TerminationSignals() override;

    // Puts back the default handling (the next signal ends the program at
    // once) and tells whether a signal came before that.
    bool Release();

private:
    EventQueue& queue_;
    QSocketNotifier* notifier_ = nullptr;
};
