#pragma once

#include <QByteArrayView>
#include <QString>
#include <chrono>

// The launching side of the single-instance channel, on plain system calls: a
// launch that only hands a command over creates no application object, and
// Qt's sockets want an event dispatcher.
namespace InstanceChannelClient {

enum class Ending
{
    leave,        // close as soon as the line is written
    waitForClose, // wait until the peer closes the connection (it has ended)
};

// Connects to the socket at `socketPath`, trying again until `patience` has
// passed (the running instance may be between taking its lock and listening),
// and writes `line`. With Ending::waitForClose, succeeds only once the peer
// has closed the connection, within `closePatience`.
bool sendLine(const QString& socketPath, QByteArrayView line, Ending ending,
              std::chrono::milliseconds patience, std::chrono::milliseconds closePatience);

} // namespace InstanceChannelClient
