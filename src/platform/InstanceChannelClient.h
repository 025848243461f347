// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <chrono>

// The launching side of the single-instance channel, on plain system calls: a
// launch that only hands a command over creates no application object, and
// Qt's sockets want an event dispatcher. Needs QtCore alone, so that the
// `wrenfold` command can use it without loading the program's libraries.
namespace InstanceChannelClient {

// The channel's lock and socket paths without their extensions, in the user's
// private runtime folder and named with the user id; empty when the user has
// no private runtime folder.
QString defaultBasePath();
QString socketPath(const QString& basePath);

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
