// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets the exact bits whatever the umask is. A failed check marks the test as failed but returns
// from this helper only.
void setMode(const QString& path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Converts paths to the file system's encoding and back. An empty result means that no folder was
// accepted, and it compares equal to QString().
QString resolve(const QString& xdgRuntimeDir, const QString& fallbackParent)
{
    return QFile::decodeName(QByteArray::fromStdString(
        PrivateRuntimeFolder::resolve(QFile::encodeName(xdgRuntimeDir).toStdString(),
                                      QFile::encodeName(fallbackParent).toStdString())));
}

mode_t modeOf(const QString& path)
{
    // lstat() reports on a link itself and not on its target. The mask drops the file type and
    // keeps the permission, setuid, setgid and sticky bits. If the call fails, the zeroed struct
    // gives mode 0, which no test expects.
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

} // namespace

class TestPrivateRuntimeFolder : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, and init() rebuilds what is in it.
    QTemporaryDir m_root;
    QString xdg() const { return m_root.filePath(QStringLiteral("xdg")); }
    QString parent() const { return m_root.filePath(QStringLiteral("tmp")); }
    // The path resolve() has to arrive at by itself, with the user id in its last part.
    QString fallback() const
    {
        return parent() + QStringLiteral("/wrenfold-runtime-%1").arg(::getuid());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_root.isValid());
        // Removing the parent also removes a fallback left by the test before, whatever its kind
        // or mode.
        QDir(xdg()).removeRecursively();
        QDir(parent()).removeRecursively();
        QVERIFY(QDir().mkpath(xdg()));
        QVERIFY(QDir().mkpath(parent()));
        // mkpath() follows the umask: with 022 the folder would come out as 0755 and be refused.
        setMode(xdg(), 0700);
    }

    void aPrivateXdgRuntimeDirIsUsed()
    {
        QCOMPARE(resolve(xdg(), parent()), xdg());
        // The fallback must not even be made when it is not needed.
        QVERIFY(!QFileInfo::exists(fallback()));
    }

    void anOpenOrMissingXdgRuntimeDirFallsBackToAPrivateFolder_data()
    {
        QTest::addColumn<QString>("xdgValue");
        QTest::addColumn<int>("xdgMode");
        // In this row and in "missing" the xdg folder itself is private, but the value passed does
        // not name it.
        QTest::newRow("unset") << QString() << 0700;
        QTest::newRow("readable by the group") << QStringLiteral("xdg") << 0750;
        QTest::newRow("open to everyone") << QStringLiteral("xdg") << 0777;
        QTest::newRow("missing") << QStringLiteral("gone") << 0700;
    }

    void anOpenOrMissingXdgRuntimeDirFallsBackToAPrivateFolder()
    {
        QFETCH(QString, xdgValue);
        QFETCH(int, xdgMode);
        setMode(xdg(), static_cast<mode_t>(xdgMode));
        // An unset value has to stay empty: filePath() would turn it into a path to the temporary
        // folder.
        const QString value = xdgValue.isEmpty() ? QString() : m_root.filePath(xdgValue);
        QCOMPARE(resolve(value, parent()), fallback());
        QCOMPARE(modeOf(fallback()), mode_t(0700));
        // The second time finds it made.
        QCOMPARE(resolve(value, parent()), fallback());
    }

    void aFallbackSomeoneOpenedIsRefused()
    {
        QVERIFY(QDir().mkpath(fallback()));
        // The fallback exists with the right owner and kind, and 0755 alone must rule it out. It
        // is refused, not put right by a chmod.
        setMode(fallback(), 0755);
        QCOMPARE(resolve(QString(), parent()), QString());
    }

    void aLinkInPlaceOfTheFallbackIsRefused()
    {
        // The link leads to a folder that is private and belongs to this user, so a check that
        // followed it would accept it.
        QVERIFY(QFile::link(xdg(), fallback()));
        QCOMPARE(resolve(QString(), parent()), QString());
    }

    void aFileInPlaceOfTheFallbackIsRefused()
    {
        QFile file(fallback());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // With mode 0700 and the right owner, the kind of entry is all that is wrong.
        setMode(fallback(), 0700);
        QCOMPARE(resolve(QString(), parent()), QString());
    }

    void aFallbackOfAnotherUserIsRefused()
    {
        if (::getuid() != 0) {
            QSKIP("giving a folder to another user needs root");
        }
        QVERIFY(QDir().mkpath(fallback()));
        setMode(fallback(), 0700);
        // The mode stays 0700, so the owner alone decides.
        QVERIFY(::chown(QFile::encodeName(fallback()).constData(), 65534, 65534) == 0);
        QCOMPARE(resolve(QString(), parent()), QString());
    }

    void peerOfALocalSocketIsThisUser()
    {
        // Both ends belong to this process, so the peer is the user running the test.
        int pair[2] = {-1, -1};
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
        QCOMPARE(peerUserId(pair[0]), std::optional<uid_t>(::getuid()));
        ::close(pair[0]);
        ::close(pair[1]);
    }

    void aPipeHasNoPeer()
    {
        int ends[2] = {-1, -1};
        QVERIFY(::pipe(ends) == 0);
        // A valid descriptor that is not a socket gives no user, and neither does the invalid one
        // below.
        QCOMPARE(peerUserId(ends[0]), std::nullopt);
        ::close(ends[0]);
        ::close(ends[1]);
        QCOMPARE(peerUserId(-1), std::nullopt);
    }

    // A process of another user connecting is seen as that user.
    void peerOfAnotherUserIsThatUser()
    {
        if (::getuid() != 0) {
            QSKIP("running a process as another user needs root");
        }
        // An abstract socket: no folder stands between the other user and it.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = "wrenfold-peer-test-" + QByteArray::number(::getpid());
        // The first byte of sun_path stays zero, which marks an abstract name on Linux. The
        // process id keeps runs at the same time apart.
        std::memcpy(address.sun_path + 1, name.constData(), name.size());
        // Every byte within this length belongs to an abstract name, so the full struct size would
        // add trailing zeros to it. For process 4321 the name has 23 bytes, and 2 + 1 + 23 gives
        // 26.
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(server >= 0);
        QVERIFY(::bind(server, reinterpret_cast<sockaddr*>(&address), size) == 0);
        QVERIFY(::listen(server, 1) == 0);

        // The server listens before the fork, so the child can connect at once. The child leaves
        // through _exit(), which skips destructors and exit handlers that belong to the parent.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // The group has to change first, since a process that has given up root may no longer
            // change it. The connection comes last, so that it is made as the new user.
            const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                            ::connect(client, reinterpret_cast<sockaddr*>(&address), size) == 0;
            char byte = 0;
            if (ok) {
                // Stays connected until the parent has looked.
                [[maybe_unused]] const ssize_t got = ::read(client, &byte, 1);
            }
            ::_exit(ok ? 0 : 1);
        }
        // If the child failed, nobody connects and accept() would block for good. The poll ends
        // that wait after 5 seconds.
        pollfd waiting = {server, POLLIN, 0};
        QVERIFY(::poll(&waiting, 1, 5000) == 1);
        const int accepted = ::accept(server, nullptr, nullptr);
        QVERIFY(accepted >= 0);
        QCOMPARE(peerUserId(accepted), std::optional<uid_t>(65534));
        ::close(accepted);
        // The accepted socket has to be closed before this wait. Closing it ends the child's read,
        // and in the other order both processes would wait for each other.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Exit code 1 means the child could not change user or connect.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(server);
    }
};

QTEST_GUILESS_MAIN(TestPrivateRuntimeFolder)
#include "tst_PrivateRuntimeFolder.moc"
