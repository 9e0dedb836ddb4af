// SIGTERM, SIGINT and SIGHUP become a termination request in the program's
// queue, which no poll discards, so a killed Tornalux still shuts down in
// order and ends with exit code 0. A message box or a drag that is open
// when the signal comes is dismissed, so that what opened it returns and
// the shutdown follows at once.
#pragma once

#include <QObject>

class EventQueue;
class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(EventQueue& queue);
    ~TerminationSignals() override;

    // Whether a signal came, also before any event loop has run.
    bool Came();

private:
    EventQueue& queue_;
    QSocketNotifier* notifier_ = nullptr;
};
