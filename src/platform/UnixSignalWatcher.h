// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns POSIX signals into a Qt signal on the thread that owns the watcher.
// The handler only writes the signal number into a pipe (the one thing that is
// safe inside a signal handler); the event loop reads it from there. One
// watcher per process; the signals get their default handling back when it is
// destroyed.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error when another watcher exists or the pipe
    // cannot be made.
    explicit UnixSignalWatcher(const QList<int>& signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    void readPipe();

    QList<int> m_signalNumbers;
    QSocketNotifier* m_notifier = nullptr;
};
