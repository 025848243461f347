// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipeFeeder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Feeds a byte array into a pipe at one of three paces and closes the descriptor after the last
// byte, which gives the reader its end of file. The constructor makes the descriptor non-blocking
// and starts the pace. write() then advances m_written from the constructor, the notifier or the
// timer. When the data is used up or the pipe fails, finish() stops both event sources and
// schedules the deletion.
PipeFeeder::PipeFeeder(int fd, const QByteArray& data, Pace pace,
                       std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), m_fd(fd), m_data(data), m_writable(fd, QSocketNotifier::Write)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_writable.setEnabled(false);
    switch (pace) {
    case Pace::atOnce:
        connect(&m_writable, &QSocketNotifier::activated, this,
                [this] { write(m_data.size() - m_written); });
        write(m_data.size());
        break;
    case Pace::byteByByte:
        m_pace.setInterval(interval);
        connect(&m_pace, &QTimer::timeout, this, [this] { write(1); });
        m_pace.start();
        break;
    case Pace::never:
        break;
    }
}

PipeFeeder::~PipeFeeder()
{
    // Still open only when finish() has not run, as with Pace::never or when the parent deletes
    // the feeder early.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void PipeFeeder::write(qsizetype most)
{
    while (most > 0 && m_written < m_data.size()) {
        const ssize_t count = ::write(m_fd, m_data.constData() + m_written,
                                      size_t(std::min(most, m_data.size() - m_written)));
        if (count > 0) {
            m_written += count;
            most -= count;
        } else if (errno == EAGAIN) {
            m_writable.setEnabled(true);
            return;
        } else if (errno != EINTR) {
            finish();
            return;
        }
    }
    // Empty data comes straight here: the pipe closes with nothing written.
    if (m_written == m_data.size()) {
        finish();
    }
}

void PipeFeeder::finish()
{
    m_writable.setEnabled(false);
    m_pace.stop();
    // Closed at once: the reader sees the end of the data now.
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}
