#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {

constexpr QByteArrayView reopenRequest = "reopen\n";
// How long a later launch keeps trying to reach the first one, which may be
// between taking the lock and listening.
constexpr int connectPatienceMs = 3000;
constexpr int connectAttemptMs = 200;

} // namespace

SingleInstance::SingleInstance(QString basePath, QObject* parent)
    : QObject(parent), m_basePath(std::move(basePath)), m_lock(m_basePath + QStringLiteral(".lock"))
{
    // A lock is stale only when its process is gone, never because it is old:
    // the first instance may run for weeks.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultBasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/wrenfold-%1").arg(::getuid());
}

QString SingleInstance::socketPath() const
{
    return m_basePath + QStringLiteral(".socket");
}

QString SingleInstance::lockPath() const
{
    return m_lock.fileName();
}

SingleInstance::Role SingleInstance::start()
{
    // tryLock() removes a lock left by a process that no longer runs.
    if (m_lock.tryLock(0)) {
        listen();
        return Role::primary;
    }
    // Only a lock held by a live instance makes this one step aside; when the
    // lock cannot be made at all (an unwritable runtime folder) running
    // unguarded is better than not running.
    if (m_lock.error() != QLockFile::LockFailedError) {
        return Role::primary;
    }
    sendReopen();
    return Role::secondary;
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        readRequests(socket);
    }
}

void SingleInstance::readRequests(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() == reopenRequest) {
            Q_EMIT reopenRequested();
        }
    }
}

void SingleInstance::sendReopen() const
{
    const QDeadlineTimer deadline(connectPatienceMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(connectAttemptMs)) {
            break;
        }
        if (deadline.hasExpired()) {
            return;
        }
        QThread::msleep(connectAttemptMs / 4);
    }
    socket.write(reopenRequest.data(), reopenRequest.size());
    socket.waitForBytesWritten(connectAttemptMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(connectAttemptMs);
    }
}
