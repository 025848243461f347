#include "platform/SingleInstance.h"

#include "platform/PrivateRuntimeFolder.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace {

// How long a later launch keeps trying to reach the first one, which may be
// between taking the lock and listening.
constexpr int connectPatienceMs = 3000;
constexpr int connectAttemptMs = 200;
// A quitting instance first closes its history, which checkpoints the
// database.
constexpr int quitPatienceMs = 10000;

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
    const QString folder = PrivateRuntimeFolder::forCurrentUser();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/wrenfold-%1").arg(::getuid());
}

QString SingleInstance::socketPath() const
{
    return m_basePath.isEmpty() ? QString() : m_basePath + QStringLiteral(".socket");
}

QString SingleInstance::lockPath() const
{
    return m_lock ? m_lock->fileName() : QString();
}

SingleInstance::Role SingleInstance::start(InstanceCommand command)
{
    if (!m_lock) {
        return Role::primary;
    }
    // tryLock() removes a lock left by a process that no longer runs.
    if (m_lock->tryLock(0)) {
        listen();
        return Role::primary;
    }
    // Only a lock held by a live instance makes this one step aside; when the
    // lock cannot be made at all (an unwritable runtime folder) running
    // unguarded is better than not running.
    if (m_lock->error() != QLockFile::LockFailedError) {
        return Role::primary;
    }
    return send(command) ? Role::secondary : Role::unanswered;
}

SingleInstance::Delivery SingleInstance::deliver(InstanceCommand command)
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
    return send(command) ? Delivery::delivered : Delivery::unanswered;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock proves no other instance listens: a socket file still
    // there was left by a crash.
    QLocalServer::removeServer(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_server->listen(socketPath());
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The folder already keeps other users out; the check holds even when
        // someone loosened its mode.
        if (peerUserId(socket->socketDescriptor()) != ::getuid()) {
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
        if (const std::optional<InstanceCommand> command = instanceCommandFromLine(line)) {
            Q_EMIT commandReceived(*command);
        }
    }
    if (socket->bytesAvailable() > maximumLineLength) {
        socket->abort();
    }
}

bool SingleInstance::send(InstanceCommand command) const
{
    const QDeadlineTimer deadline(connectPatienceMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(connectAttemptMs)) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(connectAttemptMs / 4);
    }
    const QByteArray line = instanceCommandLine(command);
    socket.write(line);
    if (!socket.waitForBytesWritten(connectAttemptMs) && socket.bytesToWrite() > 0) {
        return false;
    }
    if (command == InstanceCommand::quit) {
        // The instance's end closes the connection.
        return socket.waitForDisconnected(quitPatienceMs) ||
               socket.state() == QLocalSocket::UnconnectedState;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(connectAttemptMs);
    }
    return true;
}
