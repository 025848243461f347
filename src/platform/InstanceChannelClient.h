// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

// The launching side of the single-instance channel, on plain system calls: a
// launch that only hands a command over creates no application object, and
// Qt's sockets want an event dispatcher. Written with the standard library
// alone, so that the `wrenfold` command loads no Qt library. Paths are the
// file system's bytes.
namespace InstanceChannelClient {

// The channel's lock and socket paths without their extensions, in the user's
// private runtime folder and named with the user id; empty when the user has
// no private runtime folder.
std::string defaultBasePath();
std::string socketPath(const std::string& basePath);

enum class Ending
{
    leave,        // close as soon as the line is written
    waitForClose, // wait until the peer closes the connection (it has ended)
};

// Connects to the socket at `socketPath`, trying again until `patience` has
// passed (the running instance may be between taking its lock and listening),
// and writes `line`. With Ending::waitForClose, succeeds only once the peer
// has closed the connection, within `closePatience`.
bool sendLine(const std::string& socketPath, std::string_view line, Ending ending,
              std::chrono::milliseconds patience, std::chrono::milliseconds closePatience);

} // namespace InstanceChannelClient
