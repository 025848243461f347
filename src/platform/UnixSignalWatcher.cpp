// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnixSignalWatcher.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Read by the signal handler, so plain file descriptors; -1 while no watcher exists.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;

void handleSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe means the same signals are already waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    // The handler can run between a failing call and the check of its errno in the interrupted
    // code, so the value that write() may have changed is put back.
    errno = savedErrno;
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(const QList<int>& signalNumbers, QObject* parent)
    : QObject(parent), m_signalNumbers(signalNumbers)
{
    // readEnd doubles as the mark of a living watcher: -1 means the place is free, and the
    // destructor sets it back.
    if (readEnd != -1) {
        throw std::runtime_error("Only one UnixSignalWatcher may exist at a time");
    }
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("Could not create the signal pipe");
    }
    // Both ends are stored before the handlers are installed below, as a signal may arrive right
    // after sigaction() and needs a valid writeEnd.
    readEnd = fds[0];
    writeEnd = fds[1];

    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readPipe);

    struct sigaction action
    {
    };
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : m_signalNumbers) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    struct sigaction action
    {
    };
    // Default handling returns before the pipe closes; otherwise a late signal would write to a
    // closed descriptor, or to one reused for something else.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : m_signalNumbers) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    delete m_notifier;
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

void UnixSignalWatcher::readPipe()
{
    unsigned char byte = 0;
    // One activation may cover several signals: bytes 15 and 2 give two emissions in that order.
    // The non-blocking read ends the loop once the pipe is empty.
    while (::read(readEnd, &byte, 1) == 1) {
        Q_EMIT signalReceived(byte);
    }
}
