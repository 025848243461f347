// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// The folder where this user's sockets and locks may live: one only this user
// can enter. That is XDG_RUNTIME_DIR when it is such a folder; otherwise a
// folder of our own under the temporary folder, made with mode 0700 and used
// only when it turns out to be ours and private (nobody else may have made it
// first, nor put a link in its place).
class PrivateRuntimeFolder
{
public:
    // The folder for the current user; empty when no private folder can be had.
    static QString forCurrentUser();

    // `xdgRuntimeDir` as the environment gives it (empty when unset);
    // `fallbackParent` holds the fallback folder.
    static QString resolve(const QString& xdgRuntimeDir, const QString& fallbackParent);

    // A real folder (no link), owned by this user, closed to everyone else.
    static bool isPrivate(const QString& path);
};

// The user id of the process at the other end of a connected local socket;
// nothing when `socketDescriptor` is no such socket.
std::optional<uid_t> peerUserId(qintptr socketDescriptor);
