// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceChannelClient.h"

#include "platform/PrivateRuntimeFolder.h"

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

// Owns one socket and closes it on each way out of sendLine(), retries included. Copying is
// deleted because two owners would close the same number twice.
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

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> addressOf(const std::string& socketPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the array, so that a zero byte from the initialisation stays
    // behind it as the terminator. With 108 bytes, as on Linux, 107 is the longest that fits.
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    return address;
}

std::chrono::milliseconds remainingUntil(Clock::time_point deadline)
{
    // Rounding up turns a remaining 0.3 ms into 1 ms, so poll() does not spin on zero. A deadline
    // already past gives 0, since a negative timeout would make poll() wait without end.
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
}

// A running instance that hangs with a full backlog would otherwise hold
// connect() and send() for good.
void limitBlocking(int descriptor, std::chrono::milliseconds limit)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    // The limit is split into whole seconds and the rest: 1500 ms becomes 1 s and 500000 µs.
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

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a peer that has gone away an ordinary error here instead of a SIGPIPE
        // that would end the process.
        const ssize_t written = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // One send() may take only part of the bytes; the loop goes on with what is left.
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// True once the peer has closed its end (or reset the connection: it ended).
bool waitForPeerClose(int descriptor, Clock::time_point deadline)
{
    char buffer[64];
    while (true) {
        pollfd entry = {descriptor, POLLIN, 0};
        // The wait is worked out anew each round, so neither signals nor bytes from the peer push
        // the deadline back.
        const int ready = ::poll(&entry, 1, int(remainingUntil(deadline).count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        // Whatever the peer sends is read and dropped; only the end of the stream, a result of 0,
        // or a reset counts as closing.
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

// For user id 1000 the result ends in "/wrenfold-1000", to which socketPath() adds ".socket". An
// empty folder stays empty through both, and sendLine() then fails at once in addressOf().
std::string defaultBasePath()
{
    const std::string folder = PrivateRuntimeFolder::forCurrentUser();
    return folder.empty() ? std::string() : folder + "/wrenfold-" + std::to_string(::getuid());
}

std::string socketPath(const std::string& basePath)
{
    return basePath.empty() ? std::string() : basePath + ".socket";
}

bool sendLine(const std::string& socketPath, std::string_view line, Ending ending,
              std::chrono::milliseconds patience, std::chrono::milliseconds closePatience)
{
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!address) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    while (true) {
        // Each attempt gets a new socket, because the state of one whose connect() failed is not
        // dependable.
        Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) {
            return false;
        }
        // A send timeout of zero would mean no limit at all, so at least retryPause is set even
        // when the patience is used up.
        limitBlocking(socket.get(),
                      std::max<std::chrono::milliseconds>(retryPause, remainingUntil(deadline)));
        if (connectTo(socket.get(), *address)) {
            // A failed write is not tried again: the peer may already have received part of the
            // line.
            if (!writeAll(socket.get(), line)) {
                return false;
            }
            if (ending == Ending::leave) {
                return true;
            }
            // The wait for closing has its own allowance, counted from the end of the write and
            // not from the first attempt.
            return waitForPeerClose(socket.get(), Clock::now() + closePatience);
        }
        // Tested after the attempt, so a patience of zero still gives one try.
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(retryPause);
    }
}

} // namespace InstanceChannelClient
