// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateRuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TMPDIR when set, else /tmp, without a trailing slash.
std::string temporaryFolder()
{
    const char* value = std::getenv("TMPDIR");
    std::string folder = value && *value ? value : "/tmp";
    // Stops at one character, so "/tmp//" becomes "/tmp" while "/" stays whole.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

} // namespace

std::string PrivateRuntimeFolder::forCurrentUser()
{
    const char* xdgRuntimeDir = std::getenv("XDG_RUNTIME_DIR");
    return resolve(xdgRuntimeDir ? xdgRuntimeDir : "", temporaryFolder());
}

std::string PrivateRuntimeFolder::resolve(const std::string& xdgRuntimeDir,
                                          const std::string& fallbackParent)
{
    if (!xdgRuntimeDir.empty() && isPrivate(xdgRuntimeDir)) {
        return xdgRuntimeDir;
    }
    const std::string fallback = fallbackParent + "/wrenfold-runtime-" + std::to_string(::getuid());
    // An existing folder is no error, as an earlier run may have made it; isPrivate() then decides
    // whether it can be used. For user id 1000 under /tmp the path is /tmp/wrenfold-runtime-1000.
    if (::mkdir(fallback.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return {};
    }
    return isPrivate(fallback) ? fallback : std::string();
}

bool PrivateRuntimeFolder::isPrivate(const std::string& path)
{
    struct stat status = {};
    // lstat() describes a link itself and not its target, so a link fails the folder test below.
    if (::lstat(path.c_str(), &status) != 0) {
        return false;
    }
    // Mode 0700 passes; 0750 leaves 0050 under the mask and is refused.
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<uid_t> peerUserId(int socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    // The kernel writes back the size it filled in; a different one means the structure can't be
    // relied on.
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials)) {
        return std::nullopt;
    }
    return credentials.uid;
}
