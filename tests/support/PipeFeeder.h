// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>

// Writes bytes into a pipe another process reads, as a clipboard source
// would, without ever blocking the thread; deletes itself when done or when
// the reader went away. Owns and closes the file descriptor.
class PipeFeeder final : public QObject
{
    Q_OBJECT

public:
    enum class Pace
    {
        atOnce,
        // One byte per interval: a source that keeps a reader waiting.
        byteByByte,
        // Holds the pipe open without writing, until deleted.
        never
    };

    PipeFeeder(int fd, const QByteArray& data, Pace pace, std::chrono::milliseconds interval,
               QObject* parent);
    ~PipeFeeder() override;

    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

private:
    void write(qsizetype most);
    void finish();

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier m_writable;
    QTimer m_pace;
};
