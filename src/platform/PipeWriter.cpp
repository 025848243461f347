// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PipeWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Sends the byte array piece by piece whenever the descriptor has room: the constructor makes it
// non-blocking and ties the notifier to writeAvailable(), which writes until the data ends or the
// pipe is full. The stall timer restarts with each accepted piece, so it bounds silence and not
// the whole transfer. Completion, a write error and a stall all end in finish().
PipeWriter::PipeWriter(int fd, QByteArray data, std::chrono::milliseconds stallTimeout,
                       QObject* parent)
    : QObject(parent), m_fd(fd), m_data(std::move(data)), m_notifier(fd, QSocketNotifier::Write)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(&m_notifier, &QSocketNotifier::activated, this, &PipeWriter::writeAvailable);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this, &PipeWriter::finish);
    m_stallTimer.start();
}

PipeWriter::~PipeWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void PipeWriter::writeAvailable()
{
    while (m_written < m_data.size()) {
        const ssize_t count =
            ::write(m_fd, m_data.constData() + m_written, size_t(m_data.size() - m_written));
        if (count > 0) {
            m_written += count;
            m_stallTimer.start();
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The pipe is full; m_written keeps the position for the notifier's next call.
            return;
        } else {
            break;
        }
    }
    finish();
}

void PipeWriter::finish()
{
    m_stallTimer.stop();
    m_notifier.setEnabled(false);
    ::close(m_fd);
    // Keeps the destructor, run later through deleteLater(), from closing the descriptor a second
    // time.
    m_fd = -1;
    deleteLater();
}
