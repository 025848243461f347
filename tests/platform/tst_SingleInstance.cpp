// SPDX-License-Identifier: GPL-3.0-or-later
#include "../settings/StdoutCapture.h"
#include "platform/PrivateRuntimeFolder.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Two SingleInstance objects in one process stand for two launches: the lock
// file is taken per object, and the socket is real. A primary listens once
// told to, as the program does after building its application object.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    // The stem both files share: a SingleInstance adds ".lock" and ".socket" to it. The folder is
    // temporary, so a running program of the same user is not disturbed.
    QString base() const { return m_runtime.filePath(QStringLiteral("wrenfold-1000")); }

private Q_SLOTS:
    void init() { QVERIFY(m_runtime.isValid()); }
    // Runs after the objects of a test are gone and removes what they or the test left, so the
    // next test starts without a lock. QFile::remove() does not remove a folder, so a test that
    // puts one here has to clear it itself.
    void cleanup()
    {
        QFile::remove(base() + QStringLiteral(".lock"));
        QFile::remove(base() + QStringLiteral(".socket"));
    }

    void secondLaunchAsksTheFirstToReopen()
    {
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        // Connected before the second launch, so that no command can slip by.
        QSignalSpy reopened(&first, &SingleInstance::commandReceived);

        SingleInstance second(base());
        // Without an argument the command is reopen. Both objects live in one thread, so start()
        // has to return before the first has read anything; the spy's wait below runs the event
        // loop that delivers the command.
        QCOMPARE(second.start(), SingleInstance::Role::secondary);
        QVERIFY(reopened.wait(2000));
        QCOMPARE(reopened.size(), 1);
        QCOMPARE(reopened.at(0).at(0).value<InstanceCommand>(), InstanceCommand::reopen);

        // One delivered command must not use up the channel.
        SingleInstance third(base());
        QCOMPARE(third.start(), SingleInstance::Role::secondary);
        QTRY_COMPARE(reopened.size(), 2);
    }

    void laterLaunchHandsItsCommandOver_data()
    {
        QTest::addColumn<InstanceCommand>("command");
        QTest::newRow("popup") << InstanceCommand::popup;
        QTest::newRow("show") << InstanceCommand::show;
        QTest::newRow("settings") << InstanceCommand::settings;
    }

    void laterLaunchHandsItsCommandOver()
    {
        QFETCH(InstanceCommand, command);
        SingleInstance first(base());
        // The first launch brings a command of its own, show, yet the one signal counted below
        // carries the command of the second.
        QCOMPARE(first.start({InstanceCommand::show, {}}), SingleInstance::Role::primary);
        first.listen();
        QSignalSpy received(&first, &SingleInstance::commandReceived);

        SingleInstance second(base());
        QCOMPARE(second.start({command, {}}), SingleInstance::Role::secondary);
        QVERIFY(received.wait(2000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).value<InstanceCommand>(), command);
    }

    void deliveringWithoutARunningInstanceStartsNothing()
    {
        SingleInstance alone(base());
        // deliver() hands a command over but takes no role. The object is still alive when the
        // next one becomes primary, so it cannot be holding the lock.
        QCOMPARE(alone.deliver({InstanceCommand::quit, {}}), SingleInstance::Delivery::notRunning);
        QVERIFY(!QFile::exists(alone.socketPath()));
        SingleInstance next(base());
        QCOMPARE(next.start(), SingleInstance::Role::primary);
        next.listen();
    }

    // What is not exactly one known line, followed by a valid one on the same
    // connection: only the valid one counts.
    void malformedLinesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("unknown word") << QByteArray("hello\n");
        // The space announces a token, and an empty one is not accepted.
        QTest::newRow("trailing blank") << QByteArray("popup \n");
        QTest::newRow("upper case") << QByteArray("POPUP\n");
        // Lines end in a newline alone, so the carriage return counts as part of the word.
        QTest::newRow("carriage return") << QByteArray("popup\r\n");
        QTest::newRow("empty line") << QByteArray("\n");
        // The length is given because the bytes contain a zero, at which the constructor would
        // stop otherwise: 2 bytes, the 4 letters and the newline make 7. The known word at the end
        // must not be picked out of the line.
        QTest::newRow("binary") << QByteArray("\xff\x00quit\n", 7);
        QTest::newRow("option form") << QByteArray("--quit\n");
        QTest::newRow("unknown word with a token") << QByteArray("hello token\n");
        // A token may hold spaces, as a startup id does, but no control characters such as a tab
        // or an escape.
        QTest::newRow("token with a tab") << QByteArray("popup to\tken\n");
        QTest::newRow("token with an escape") << QByteArray("popup \x1b[2J\n");
        QTest::newRow("token past ASCII") << QByteArray("popup t\xc3\xa9\n");
        // One byte too many in the token voids the whole line. The sending side acts differently:
        // it drops such a token and still sends the command.
        QTest::newRow("overlong token")
            << "show " + QByteArray(maximumActivationTokenLength + 1, 'a') + "\n";
    }

    void malformedLinesAreIgnored()
    {
        QFETCH(QByteArray, garbage);
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        QSignalSpy received(&first, &SingleInstance::commandReceived);

        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(1000));
        // Both lines go out in one write, so the bad one may neither close the connection nor take
        // the good one with it.
        socket.write(garbage + "settings\n");
        QVERIFY(socket.waitForBytesWritten(1000));
        QVERIFY(received.wait(1000));
        // Leaves time for a second signal, in case the bad line was accepted after all.
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).value<InstanceCommand>(), InstanceCommand::settings);
    }

    // A peer that never ends its line must not make the instance buffer
    // without bound.
    void anOverlongLineCutsThePeerOff()
    {
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        QSignalSpy received(&first, &SingleInstance::commandReceived);

        QLocalSocket flooder;
        flooder.connectToServer(first.socketPath());
        QVERIFY(flooder.waitForConnected(1000));
        // One byte past the limit and no newline. The instance has to act on the length alone,
        // since the end of the line never comes.
        flooder.write(QByteArray(SingleInstance::maximumLineLength + 1, 'x'));
        QVERIFY(flooder.waitForBytesWritten(1000));
        // The polling runs the event loop that serves both ends, first the reading and then the
        // closing.
        QTRY_COMPARE(flooder.state(), QLocalSocket::UnconnectedState);

        QLocalSocket longLine;
        longLine.connectToServer(first.socketPath());
        QVERIFY(longLine.waitForConnected(1000));
        // This line does end, and it would read as a valid command if its blanks were trimmed. It
        // is four times too long, so the peer is cut off and nothing is received.
        longLine.write(QByteArray(SingleInstance::maximumLineLength * 4, ' ') + "popup\n");
        QVERIFY(longLine.waitForBytesWritten(1000));
        QTRY_COMPARE(longLine.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.size(), 0);

        // Cutting off one peer must leave the server ready for the next.
        SingleInstance later(base());
        QCOMPARE(later.start({InstanceCommand::popup, {}}), SingleInstance::Role::secondary);
        QVERIFY(received.wait(1000));
    }

    // The launcher's token reaches the running instance with the command; one
    // the channel cannot carry is left behind and the command still goes.
    void theActivationTokenTravelsWithTheCommand_data()
    {
        QTest::addColumn<InstanceCommand>("command");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("xdg-activation token")
            << InstanceCommand::popup << QByteArray("7f3c9a0e-54b2-4e4d-9a55-0c0d1e2f3a4b")
            << QByteArray("7f3c9a0e-54b2-4e4d-9a55-0c0d1e2f3a4b");
        // The first space ends the command and all after it is the token, so "settings kde
        // launcher-42-host_TIME1234" gives a token with a space in it.
        QTest::newRow("startup id with a space")
            << InstanceCommand::settings << QByteArray("kde launcher-42-host_TIME1234")
            << QByteArray("kde launcher-42-host_TIME1234");
        // Exactly at the limit, which is still allowed.
        QTest::newRow("longest token")
            << InstanceCommand::reopen << QByteArray(maximumActivationTokenLength, 't')
            << QByteArray(maximumActivationTokenLength, 't');
        QTest::newRow("none") << InstanceCommand::show << QByteArray() << QByteArray();
        // Sent as it is, this token would split the line in two, and the second line would be the
        // command "quit". The sender leaves it out, and the show command arrives without a token.
        QTest::newRow("control character")
            << InstanceCommand::show << QByteArray("to\nquit") << QByteArray();
        QTest::newRow("too long") << InstanceCommand::popup
                                  << QByteArray(maximumActivationTokenLength + 1, 't')
                                  << QByteArray();
    }

    void theActivationTokenTravelsWithTheCommand()
    {
        QFETCH(InstanceCommand, command);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, received);
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        QSignalSpy spy(&first, &SingleInstance::commandReceived);

        SingleInstance second(base());
        QCOMPARE(second.start({command, sent.toStdString()}), SingleInstance::Role::secondary);
        QVERIFY(spy.wait(2000));
        // Waits on, so that a stray second command would be counted below.
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<InstanceCommand>(), command);
        // The signal's second argument is the token, empty when none was sent or when it was left
        // behind.
        QCOMPARE(spy.at(0).at(1).toByteArray(), received);
    }

    // Without its channel the program still runs, and says once that later
    // commands cannot reach it.
    void withoutAPrivateFolderTheProgramRunsUnguarded()
    {
        // Started before the first object exists, so that it catches all the lines printed.
        StdoutCapture capture;
        // An empty path stands for having no private folder. The start still has to give the
        // primary role, since the program is meant to run without the guard.
        SingleInstance first{QString()};
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        SingleInstance second{QString()};
        // The first object is alive but has no channel, so it cannot be found. The exact
        // comparison below also shows that this attempt prints nothing of its own.
        QCOMPARE(second.deliver({InstanceCommand::quit, {}}), SingleInstance::Delivery::notRunning);
        QCOMPARE(capture.finish(),
                 QStringLiteral("Wrenfold runs without its single-instance channel (no private "
                                "runtime folder): later wrenfold commands cannot reach it\n"));
    }

    void aSocketThatCannotListenIsSaidInOneLine()
    {
        // A folder with something in it sits where the socket belongs. It can be neither bound to
        // nor removed like a leftover socket file.
        QVERIFY(QDir().mkpath(base() + QStringLiteral(".socket/occupied")));
        StdoutCapture capture;
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        const QString printed = capture.finish();
        // Cleared before the checks, because a failing check leaves the test and cleanup() cannot
        // remove a folder.
        QDir(base() + QStringLiteral(".socket")).removeRecursively();
        QVERIFY2(printed.startsWith(QStringLiteral(
                     "Wrenfold runs without its single-instance channel (cannot listen on ")),
                 qPrintable(printed));
        // The reason in the middle of the message varies, so just its start, its end and the
        // single newline are checked.
        QCOMPARE(printed.count(u'\n'), 1);
        QVERIFY(printed.endsWith(QStringLiteral("): later wrenfold commands cannot reach it\n")));
        // The lock still keeps a second recorder from starting.
        SingleInstance second(base());
        // The first still holds the lock but listens nowhere. This launch is therefore neither
        // primary nor able to hand over its command, which has a role of its own.
        QCOMPARE(second.start(), SingleInstance::Role::unanswered);
    }

    void anotherLineIsNotAReopenRequest()
    {
        SingleInstance first(base());
        QCOMPARE(first.start(), SingleInstance::Role::primary);
        first.listen();
        QSignalSpy reopened(&first, &SingleInstance::commandReceived);

        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(1000));
        // An unknown line, then a known word without its newline. Until the newline comes the word
        // is incomplete and must not be acted on.
        socket.write("stop\nreopen");
        QVERIFY(socket.waitForBytesWritten(1000));
        QTest::qWait(100);
        QCOMPARE(reopened.size(), 0);
        // Completes the line begun in the earlier write, so the instance has to keep the part it
        // has read.
        socket.write("\n");
        QVERIFY(reopened.wait(1000));
    }

    void nextLaunchAfterTheFirstEndsIsPrimary()
    {
        {
            // The inner block destroys the first object, which has to give up the lock and the
            // socket for the next one to take over.
            SingleInstance first(base());
            QCOMPARE(first.start(), SingleInstance::Role::primary);
            first.listen();
        }
        SingleInstance next(base());
        QCOMPARE(next.start(), SingleInstance::Role::primary);
        next.listen();
    }

    // A crash leaves both files behind: the lock names a process that is gone
    // and the socket file answers nobody.
    void filesLeftByACrashAreTakenOver()
    {
        // A short program that ends at once supplies a process id that was real and is now unused.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted(5000));
        // Read while the process is still known: QProcess reports 0 once it has finished.
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished(5000));
        QFile lock(base() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock's lines are the process id, the application name and the host name. The host
        // has to be this one, because a process id can be checked on its own machine only.
        lock.write(QByteArray::number(deadPid) + "\n" +
                   QCoreApplication::applicationName().toUtf8() + "\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        // A plain file nobody listens on, in the way of the new socket.
        QFile socketFile(base() + QStringLiteral(".socket"));
        QVERIFY(socketFile.open(QIODevice::WriteOnly));
        socketFile.close();

        SingleInstance next(base());
        QCOMPARE(next.start(), SingleInstance::Role::primary);
        // Becoming primary shows that the lock was taken over. The later launch shows the same for
        // the socket, as its command arrives through it.
        next.listen();
        QSignalSpy reopened(&next, &SingleInstance::commandReceived);
        SingleInstance later(base());
        QCOMPARE(later.start(), SingleInstance::Role::secondary);
        QVERIFY(reopened.wait(2000));
    }

    void defaultPathIsPerUserInTheRuntimeFolder()
    {
        // This is the real path of the user running the test, so it is just examined and no
        // instance is started on it.
        const QString path = SingleInstance::defaultBasePath();
        QVERIFY2(path.endsWith(QStringLiteral("/wrenfold-%1").arg(::getuid())), qPrintable(path));
        // The folder is checked, not the path itself, whose last part is a stem and names no file.
        QVERIFY(PrivateRuntimeFolder::isPrivate(
            QFile::encodeName(QFileInfo(path).path()).toStdString()));
    }
};

// The sockets need an event loop and the lock file an application name, but nothing here needs a
// GUI.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
