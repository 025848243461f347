// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceChannelClient.h"

#include "platform/PrivateRuntimeFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Between two connection attempts while the instance is not yet listening.
constexpr auto retryPause = 20ms;

class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

std::optional<sockaddr_un> addressOf(const QString& socketPath)
{
    const QByteArray encoded = QFile::encodeName(socketPath);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof(address.sun_path))) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    return address;
}

// A running instance that hangs with a full backlog would otherwise hold
// connect() and send() for good.
void limitBlocking(int descriptor, std::chrono::milliseconds limit)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    const timeval timeout = {time_t(micros / 1000000), suseconds_t(micros % 1000000)};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

bool connectTo(int descriptor, const sockaddr_un& address)
{
    while (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
           0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool writeAll(int descriptor, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

// True once the peer has closed its end (or reset the connection: it ended).
bool waitForPeerClose(int descriptor, QDeadlineTimer deadline)
{
    char buffer[64];
    while (true) {
        pollfd entry = {descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t got = ::recv(descriptor, buffer, sizeof(buffer), 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace

namespace InstanceChannelClient {

QString defaultBasePath()
{
    const QString folder = PrivateRuntimeFolder::forCurrentUser();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/wrenfold-%1").arg(::getuid());
}

QString socketPath(const QString& basePath)
{
    return basePath.isEmpty() ? QString() : basePath + QStringLiteral(".socket");
}

bool sendLine(const QString& socketPath, QByteArrayView line, Ending ending,
              std::chrono::milliseconds patience, std::chrono::milliseconds closePatience)
{
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!address) {
        return false;
    }
    const QDeadlineTimer deadline(patience);
    while (true) {
        Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) {
            return false;
        }
        limitBlocking(socket.get(),
                      std::max(retryPause, std::chrono::milliseconds(deadline.remainingTime())));
        if (connectTo(socket.get(), *address)) {
            if (!writeAll(socket.get(), line)) {
                return false;
            }
            if (ending == Ending::leave) {
                return true;
            }
            return waitForPeerClose(socket.get(), QDeadlineTimer(closePatience));
        }
        if (deadline.hasExpired()) {
            return false;
        }
        std::this_thread::sleep_for(retryPause);
    }
}

} // namespace InstanceChannelClient
