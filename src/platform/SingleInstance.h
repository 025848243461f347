// SPDX-License-Identifier: GPL-3.0-or-later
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
// The role is settled before any application object exists, so that a launch
// which only hands a command over never opens a display; only listening needs
// the event loop.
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
    // basePath.socket. An empty one leaves the program unguarded (said in one
    // line when it becomes the running instance).
    explicit SingleInstance(QString basePath = defaultBasePath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role, handing `request` to a running instance;
    // call once, before anything else is started. Needs no application
    // object. A primary holds the lock and must then listen().
    Role start(const InstanceRequest& request = {});

    // Opens the channel for later launches; needs the application object.
    // Prints one line when it cannot.
    void listen();

    // Hands `request` to a running instance; never makes this process the
    // running one. A quit is delivered once the running instance has ended.
    Delivery deliver(const InstanceRequest& request);

    QString socketPath() const;
    QString lockPath() const;

    // Empty when the user has no private runtime folder.
    static QString defaultBasePath();

    // Longest line the channel accepts; a peer that sends more without a
    // line break is cut off.
    static constexpr qint64 maximumLineLength = 16 + maximumActivationTokenLength;

Q_SIGNALS:
    // A later launch asked this instance to carry out a command; the token is
    // empty when its launcher gave none.
    void commandReceived(InstanceCommand command, const QByteArray& activationToken);

private:
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    bool send(const InstanceRequest& request) const;

    QString m_basePath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
