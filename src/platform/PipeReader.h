// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardReadLimits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Reads a pipe to its end without ever blocking: what another application
// sends us through it, bounded in size, and given up when the writer stalls
// or when the whole transfer runs past what its size allows (a writer that
// trickles a byte now and then would otherwise hold the read open for ever).
// Owns and closes the file descriptor.
class PipeReader final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        complete,
        tooLarge,
        timedOut,
        failed
    };

    // The limits' stallTimeout and transferAllowance() bound the time;
    // `maximumBytes` the size.
    PipeReader(int fd, qsizetype maximumBytes, const ClipboardReadLimits& limits,
               QObject* parent = nullptr);
    ~PipeReader() override;

    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

Q_SIGNALS:
    // Emitted once; the reader has closed its pipe by then.
    void finished(PipeReader::Outcome outcome, const QByteArray& data);

private:
    void readAvailable();
    void armDeadline();
    void finish(Outcome outcome);
    void closePipe();

    int m_fd;
    qsizetype m_maximumBytes;
    QByteArray m_data;
    ClipboardReadLimits m_limits;
    QSocketNotifier m_notifier;
    QElapsedTimer m_started;
    QTimer m_deadline;
};
