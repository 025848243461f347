#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Two SingleInstance objects in one process stand for two launches: the lock
// file is taken per object, and the socket is real.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    QString base() const { return m_runtime.filePath(QStringLiteral("wrenfold-1000")); }

private Q_SLOTS:
    void init() { QVERIFY(m_runtime.isValid()); }
    void cleanup()
    {
        QFile::remove(base() + QStringLiteral(".lock"));
        QFile::remove(base() + QStringLiteral(".socket"));
    }

    void secondLaunchAsksTheFirstToReopen()
    {
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

        SingleInstance second(base());
        QCOMPARE(second.start(), SingleInstance::Role::secondary);
        QVERIFY(reopened.wait(2000));
        QCOMPARE(reopened.size(), 1);

        SingleInstance third(base());
        QCOMPARE(third.start(), SingleInstance::Role::secondary);
        QTRY_COMPARE(reopened.size(), 2);
    }

    void anotherLineIsNotAReopenRequest()
    {
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit\nreopen");
        QVERIFY(socket.waitForBytesWritten(1000));
        QTest::qWait(100);
        QCOMPARE(reopened.size(), 0);
        socket.write("\n");
        QVERIFY(reopened.wait(1000));
    }

    void nextLaunchAfterTheFirstEndsIsPrimary()
    {
        {
            SingleInstance first(base());
            QCOMPARE(first.start(), SingleInstance::Role::primary);
        }
        SingleInstance next(base());
        QCOMPARE(next.start(), SingleInstance::Role::primary);
    }

    // A crash leaves both files behind: the lock names a process that is gone
    // and the socket file answers nobody.
    void filesLeftByACrashAreTakenOver()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted(5000));
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished(5000));
        QFile lock(base() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\n" +
                   QCoreApplication::applicationName().toUtf8() + "\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QFile socketFile(base() + QStringLiteral(".socket"));
        QVERIFY(socketFile.open(QIODevice::WriteOnly));
        socketFile.close();

        SingleInstance next(base());
        QCOMPARE(next.start(), SingleInstance::Role::primary);
        QSignalSpy reopened(&next, &SingleInstance::reopenRequested);
        SingleInstance later(base());
        QCOMPARE(later.start(), SingleInstance::Role::secondary);
        QVERIFY(reopened.wait(2000));
    }

    void defaultPathIsPerUserInTheRuntimeFolder()
    {
        const QString path = SingleInstance::defaultBasePath();
        QVERIFY2(path.endsWith(QStringLiteral("/wrenfold-%1").arg(::getuid())), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
