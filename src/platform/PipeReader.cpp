// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PipeReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Gathers what arrives through a pipe without blocking, within limits of size and time, and
// reports the outcome with finished(). The notifier wakes readAvailable(), which drains the pipe
// and has armDeadline() restart the timer. End of file, an error or a passed limit leads to
// finish(), which closes the pipe before it signals. The reader owns the descriptor and closes it.
PipeReader::PipeReader(int fd, qsizetype maximumBytes, const ClipboardReadLimits& limits,
                       QObject* parent)
    : QObject(parent), m_fd(fd), m_maximumBytes(maximumBytes), m_limits(limits),
      m_notifier(fd, QSocketNotifier::Read)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(&m_notifier, &QSocketNotifier::activated, this, &PipeReader::readAvailable);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(Outcome::timedOut); });
    m_started.start();
    armDeadline();
}

PipeReader::~PipeReader()
{
    closePipe();
}

void PipeReader::readAvailable()
{
    std::array<char, 64 * 1024> buffer{};
    bool received = false;
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer.data(), buffer.size());
        if (count > 0) {
            // Checked before appending, so m_data never outgrows the limit; exactly the limit is
            // still accepted.
            if (m_data.size() + count > m_maximumBytes) {
                finish(Outcome::tooLarge);
                return;
            }
            m_data.append(buffer.data(), count);
            received = true;
            continue;
        }
        if (count == 0) {
            finish(Outcome::complete);
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            finish(Outcome::failed);
        } else if (received) {
            // The pipe is drained for now. A wake-up that brought no bytes leaves the running
            // deadline as it was.
            armDeadline();
        }
        return;
    }
}

void PipeReader::armDeadline()
{
    // The next piece must come within the stall timeout, and the whole
    // transfer end within what the bytes received so far allow.
    const std::chrono::milliseconds sinceStart(m_started.elapsed());
    // With the default limits, 3 MiB received allow 2000 + 3 × 500 = 3500 ms; at 3000 ms, 500 ms
    // are left, less than the stall timeout.
    const std::chrono::milliseconds left =
        std::min(m_limits.stallTimeout, m_limits.transferAllowance(m_data.size()) - sinceStart);
    if (left.count() <= 0) {
        finish(Outcome::timedOut);
        return;
    }
    m_deadline.start(left);
}

void PipeReader::finish(Outcome outcome)
{
    closePipe();
    if (outcome != Outcome::complete) {
        m_data.clear();
    }
    Q_EMIT finished(outcome, m_data);
}

void PipeReader::closePipe()
{
    // A descriptor of -1 marks the pipe as closed, so the destructor does nothing after finish().
    if (m_fd < 0) {
        return;
    }
    m_deadline.stop();
    m_notifier.setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
}
