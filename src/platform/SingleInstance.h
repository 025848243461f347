#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running instance per user session. The first process holds a lock file
// and listens on a local socket; a later one finds the lock held, asks the
// first to reopen, and is told to exit. Both files live in the user's runtime
// folder, named with the user id.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        primary,   // this process is the instance that runs
        secondary, // another instance runs; it was asked to reopen
    };

    // `basePath` without extension; the lock is basePath.lock, the socket basePath.socket.
    explicit SingleInstance(QString basePath = defaultBasePath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role; call once, before anything else is started.
    Role start();

    QString socketPath() const;
    QString lockPath() const;

    static QString defaultBasePath();

Q_SIGNALS:
    // A later launch asked this instance to show itself.
    void reopenRequested();

private:
    void listen();
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    void sendReopen() const;

    QString m_basePath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
