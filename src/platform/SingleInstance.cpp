// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include "platform/InstanceChannelClient.h"
#include "platform/PrivateRuntimeFolder.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How long a later launch keeps trying to reach the first one, which may be
// between taking the lock and listening (its application object is built in
// between).
constexpr auto connectPatience = 3000ms;
// A quitting instance first closes its history, which checkpoints the
// database.
constexpr auto quitPatience = 10000ms;

// The channel's client takes paths as the file system's bytes.
QString decodedPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string socketPathOf(const QString& basePath)
{
    return InstanceChannelClient::socketPath(QFile::encodeName(basePath).toStdString());
}

void runUnguarded(const QString& reason)
{
    std::fputs(qPrintable(QStringLiteral("Wrenfold runs without its single-instance channel (%1): "
                                         "later wrenfold commands cannot reach it\n")
                              .arg(reason)),
               stdout);
    std::fflush(stdout);
}

} // namespace

SingleInstance::SingleInstance(QString basePath, QObject* parent)
    : QObject(parent), m_basePath(std::move(basePath))
{
    if (m_basePath.isEmpty()) {
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_basePath + QStringLiteral(".lock"));
    // A lock is stale only when its process is gone, never because it is old:
    // the first instance may run for weeks.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultBasePath()
{
    return decodedPath(InstanceChannelClient::defaultBasePath());
}

QString SingleInstance::socketPath() const
{
    return decodedPath(socketPathOf(m_basePath));
}

QString SingleInstance::lockPath() const
{
    return m_lock ? m_lock->fileName() : QString();
}

SingleInstance::Role SingleInstance::start(const InstanceRequest& request)
{
    if (!m_lock) {
        runUnguarded(QStringLiteral("no private runtime folder"));
        return Role::primary;
    }
    // tryLock() removes a lock left by a process that no longer runs.
    if (m_lock->tryLock(0)) {
        return Role::primary;
    }
    // Only a lock held by a live instance makes this one step aside; when the
    // lock cannot be made at all (an unwritable runtime folder) running
    // unguarded is better than not running.
    if (m_lock->error() != QLockFile::LockFailedError) {
        runUnguarded(QStringLiteral("cannot create %1").arg(lockPath()));
        m_lock.reset();
        return Role::primary;
    }
    return send(request) ? Role::secondary : Role::unanswered;
}

SingleInstance::Delivery SingleInstance::deliver(const InstanceRequest& request)
{
    if (!m_lock) {
        return Delivery::notRunning;
    }
    if (m_lock->tryLock(0)) {
        m_lock->unlock();
        return Delivery::notRunning;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        return Delivery::notRunning;
    }
    return send(request) ? Delivery::delivered : Delivery::unanswered;
}

void SingleInstance::listen()
{
    if (!m_lock || !m_lock->isLocked() || m_server) {
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock proves no other instance listens: a socket file still
    // there was left by a crash.
    QLocalServer::removeServer(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (!m_server->listen(socketPath())) {
        runUnguarded(
            QStringLiteral("cannot listen on %1: %2").arg(socketPath(), m_server->errorString()));
    }
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The folder already keeps other users out; the check holds even when
        // someone loosened its mode.
        if (peerUserId(int(socket->socketDescriptor())) != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        readRequests(socket);
    }
}

void SingleInstance::readRequests(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(maximumLineLength + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        if (const std::optional<InstanceRequest> request =
                instanceRequestFromLine(std::string_view(line.constData(), size_t(line.size())))) {
            Q_EMIT commandReceived(request->command,
                                   QByteArray::fromStdString(request->activationToken));
        }
    }
    if (socket->bytesAvailable() > maximumLineLength) {
        socket->abort();
    }
}

bool SingleInstance::send(const InstanceRequest& request) const
{
    // The running instance closes the connection of a quit only as it ends.
    const bool quitting = request.command == InstanceCommand::quit;
    return InstanceChannelClient::sendLine(socketPathOf(m_basePath), instanceRequestLine(request),
                                           quitting ? InstanceChannelClient::Ending::waitForClose
                                                    : InstanceChannelClient::Ending::leave,
                                           connectPatience, quitPatience);
}
