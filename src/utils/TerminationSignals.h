#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Turns the signals by which a desktop session or a terminal ends a program (SIGTERM, SIGHUP, SIGINT)
// into `requested()` on the event loop, so the application leaves the way it does from its menu
// instead of dying mid-run. The handler itself only writes a byte to a socket pair (all a signal
// handler may do); the notifier reads it on the GUI thread. One watcher at a time owns the signals;
// destroying it gives them back their default action.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False where the signals could not be taken (then they keep their default action).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void requested(int signalNumber);

private:
    void readSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
