// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>

// Writes our clipboard text into a pipe another application reads, without
// ever blocking: a reader that stops reading is dropped after the stall time.
// Owns and closes the file descriptor, and deletes itself when done.
class PipeWriter final : public QObject
{
    Q_OBJECT

public:
    PipeWriter(int fd, QByteArray data, std::chrono::milliseconds stallTimeout,
               QObject* parent = nullptr);
    ~PipeWriter() override;

    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    void writeAvailable();
    void finish();

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier m_notifier;
    QTimer m_stallTimer;
};
