// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

QString PrivateRuntimeFolder::forCurrentUser()
{
    return resolve(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

QString PrivateRuntimeFolder::resolve(const QString& xdgRuntimeDir, const QString& fallbackParent)
{
    if (!xdgRuntimeDir.isEmpty() && isPrivate(xdgRuntimeDir)) {
        return xdgRuntimeDir;
    }
    const QString fallback =
        fallbackParent + QStringLiteral("/wrenfold-runtime-%1").arg(::getuid());
    const QByteArray encoded = QFile::encodeName(fallback);
    if (::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return {};
    }
    return isPrivate(fallback) ? fallback : QString();
}

bool PrivateRuntimeFolder::isPrivate(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<uid_t> peerUserId(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0 ||
        size != sizeof(credentials)) {
        return std::nullopt;
    }
    return credentials.uid;
}
