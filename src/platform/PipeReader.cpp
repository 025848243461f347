#include "platform/PipeReader.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PipeReader::PipeReader(int fd, qsizetype maximumBytes, std::chrono::milliseconds stallTimeout,
                       QObject* parent)
    : QObject(parent), m_fd(fd), m_maximumBytes(maximumBytes), m_notifier(fd, QSocketNotifier::Read)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(&m_notifier, &QSocketNotifier::activated, this, &PipeReader::readAvailable);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { finish(Outcome::stalled); });
    m_stallTimer.start();
}

PipeReader::~PipeReader()
{
    closePipe();
}

void PipeReader::readAvailable()
{
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer.data(), buffer.size());
        if (count > 0) {
            if (m_data.size() + count > m_maximumBytes) {
                finish(Outcome::tooLarge);
                return;
            }
            m_data.append(buffer.data(), count);
            m_stallTimer.start();
            continue;
        }
        if (count == 0) {
            finish(Outcome::complete);
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            finish(Outcome::failed);
        }
        return;
    }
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
    if (m_fd < 0) {
        return;
    }
    m_stallTimer.stop();
    m_notifier.setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
}
