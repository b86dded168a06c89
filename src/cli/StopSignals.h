#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM as events of the event loop: the signal handler only
// writes the signal's number into a pipe; a socket notifier on the pipe's
// other end emits received() from the loop, where the run can stop in order.
// While an object of this class lives, the two signals no longer end the
// process at once.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // False when the pipe could not be made (the signals then act as before).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
