#pragma once

#include "platform/InstanceCommand.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running instance per user session. The first process holds a lock file
// and listens on a local socket; a later one finds the lock held, hands its
// command to the first, and is told to exit. Both files live in the user's
// private runtime folder, named with the user id, and the first instance
// hears only processes of its own user; it drops any line it does not know.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        primary,    // this process is the instance that runs
        secondary,  // another instance runs and took the command
        unanswered, // another instance holds the lock but does not answer
    };

    enum class Delivery
    {
        delivered,
        notRunning,
        unanswered,
    };

    // `basePath` without extension; the lock is basePath.lock, the socket
    // basePath.socket. An empty one leaves the program unguarded.
    explicit SingleInstance(QString basePath = defaultBasePath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role, handing `command` to a running instance;
    // call once, before anything else is started.
    Role start(InstanceCommand command = InstanceCommand::reopen);

    // Hands `command` to a running instance; never makes this process the
    // running one. A quit is delivered once the running instance has ended.
    Delivery deliver(InstanceCommand command);

    QString socketPath() const;
    QString lockPath() const;

    // Empty when the user has no private runtime folder.
    static QString defaultBasePath();

    // Longest line the channel accepts; a peer that sends more without a
    // line break is cut off.
    static constexpr qint64 maximumLineLength = 64;

Q_SIGNALS:
    // A later launch asked this instance to carry out a command.
    void commandReceived(InstanceCommand command);

private:
    void listen();
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    bool send(InstanceCommand command) const;

    QString m_basePath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
