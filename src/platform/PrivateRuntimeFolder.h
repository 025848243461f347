// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The folder where this user's sockets and locks may live: one only this user
// can enter. That is XDG_RUNTIME_DIR when it is such a folder; otherwise a
// folder of our own under the temporary folder, made with mode 0700 and used
// only when it turns out to be ours and private (nobody else may have made it
// first, nor put a link in its place). Paths are the file system's bytes;
// written with the standard library alone, for the `wrenfold` command.
class PrivateRuntimeFolder
{
public:
    // The folder for the current user; empty when no private folder can be had.
    static std::string forCurrentUser();

    // `xdgRuntimeDir` as the environment gives it (empty when unset);
    // `fallbackParent` holds the fallback folder.
    static std::string resolve(const std::string& xdgRuntimeDir,
                               const std::string& fallbackParent);

    // A real folder (no link), owned by this user, closed to everyone else.
    static bool isPrivate(const std::string& path);
};

// The user id of the process at the other end of a connected local socket;
// nothing when `socketDescriptor` is no such socket.
std::optional<uid_t> peerUserId(int socketDescriptor);
