// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortalGlobalShortcut.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The client against the fake portal of the end-to-end tools, each test on a
// private bus of its own.
class TestPortalGlobalShortcut : public QObject
{
    Q_OBJECT

private:
    // Both run as child processes. The portal's standard output is the log of calls it got, and
    // its standard input takes commands such as "close" or "activate show-popup".
    QProcess m_bus;
    QProcess m_portal;
    // Printed by the bus daemon in init(), then handed to the portal through its environment and
    // to the client through bus(), so that both meet on the same private bus.
    QString m_address;
    QString m_connectionName;
    // Raised by init() for each test and data row, giving the names test1, test2 and so on. Qt
    // keeps connections by name, so a reused name could hand out a connection to an earlier bus.
    int m_round = 0;

    static PortalGlobalShortcut::Shortcut popupShortcut()
    {
        return {QStringLiteral("show-popup"), QStringLiteral("Show clipboard history"),
                QStringLiteral("ALT+SHIFT+v")};
    }

    // Returns once the portal has said it is ready, so a client started afterwards finds it. The
    // "ready" line is consumed here, which leaves the log to begin with the first call. A failed
    // check returns from this helper but not from the calling test.
    void startPortal(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_portal.setProcessEnvironment(environment);
        m_portal.start(QStringLiteral(WRENFOLD_FAKE_PORTAL), arguments);
        QVERIFY(m_portal.waitForReadyRead(5000));
        QCOMPARE(m_portal.readLine(), QByteArray("ready\n"));
    }

    QDBusConnection bus() { return QDBusConnection::connectToBus(m_address, m_connectionName); }

    // Gives the portal up to 200 ms to write something and takes all there is. What is read is
    // gone from the pipe, so the next read starts where this one ended.
    QByteArray portalLog()
    {
        m_portal.waitForReadyRead(200);
        return m_portal.readAll();
    }

    // Waits for the portal to log `line`, returning all it logged until then.
    QByteArray waitForLog(const QByteArray& line)
    {
        QByteArray log;
        QDeadlineTimer deadline(5000);
        // Output is gathered across reads because a line may arrive in parts. After 5 seconds the
        // loop ends without the line, so callers must check what they get if it matters. The
        // result can also run on past the line.
        while (!log.contains(line) && !deadline.hasExpired()) {
            m_portal.waitForReadyRead(100);
            log += m_portal.readAll();
        }
        return log;
    }

    // As the tests use them, the first time is how long an answer may take and the second how long
    // a session must have lasted for its closing to lead to a new one. With 0 even a session
    // closed right after binding is replaced.
    static constexpr PortalPatience quickPatience{std::chrono::milliseconds(300),
                                                  std::chrono::milliseconds(0)};

private Q_SLOTS:
    void init()
    {
        // Without forking, the daemon stays the direct child that cleanup() can terminate. The 1
        // makes it print its address on standard output, where it is read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        m_connectionName = QStringLiteral("test%1").arg(++m_round);
    }

    void cleanup()
    {
        // The client's connection goes first, then the portal, then the bus they were both using.
        QDBusConnection::disconnectFromBus(m_connectionName);
        for (QProcess* process : {&m_portal, &m_bus}) {
            // Tests that start no portal leave m_portal idle, and there is nothing to stop then.
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }

    // Current portals name a host program only once it has registered; older
    // ones have no registry and the session is created all the same.
    void bindsAndTogglesOnActivation_data()
    {
        QTest::addColumn<QStringList>("portalArguments");
        QTest::addColumn<QByteArray>("firstCalls");
        QTest::newRow("registry") << QStringList()
                                  << QByteArray("Register io.github.wrenfold.Wrenfold\n"
                                                "CreateSession\n");
        QTest::newRow("no registry")
            << QStringList{QStringLiteral("--no-registry")} << QByteArray("CreateSession\n");
        // Here the answering signal arrives while the method call is still open, so the client
        // must be listening before it has the reply.
        QTest::newRow("each Response before its reply")
            << QStringList{QStringLiteral("--response-first")}
            << QByteArray("Register io.github.wrenfold.Wrenfold\nCreateSession\n");
    }

    void bindsAndTogglesOnActivation()
    {
        QFETCH(QStringList, portalArguments);
        QFETCH(QByteArray, firstCalls);
        startPortal(portalArguments);
        PortalGlobalShortcut shortcut(popupShortcut(), bus());
        // The spies are set up before start(), so a signal sent early is still recorded.
        QSignalSpy bound(&shortcut, &PortalGlobalShortcut::bound);
        QSignalSpy activated(&shortcut, &PortalGlobalShortcut::activated);
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(bound.wait(5000));
        QVERIFY(failed.isEmpty());
        const QByteArray log = portalLog();
        // Matching from the start of the log fixes the order too: nothing may come before the
        // expected first calls or between them and the binding. The last part is the id,
        // description and trigger of popupShortcut(), joined by bars.
        QVERIFY2(log.startsWith(firstCalls + "BindShortcuts session-ok "
                                             "show-popup|Show clipboard history|ALT+SHIFT+v\n"),
                 log.constData());

        // The foreign id goes first. Were it taken for ours, it would give a second signal, for
        // which the extra 100 ms leave time.
        m_portal.write("activate other\nactivate show-popup\n");
        QVERIFY(activated.wait(2000));
        QTest::qWait(100);
        QCOMPARE(activated.size(), 1);
    }

    void refusalIsReported()
    {
        startPortal({QStringLiteral("--refuse")});
        PortalGlobalShortcut shortcut(popupShortcut(), bus());
        QSignalSpy bound(&shortcut, &PortalGlobalShortcut::bound);
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("the portal refused"));
        QVERIFY(bound.isEmpty());

        // After a refusal, an activation for the very same id must not come through either.
        QSignalSpy activated(&shortcut, &PortalGlobalShortcut::activated);
        m_portal.write("activate show-popup\n");
        QTest::qWait(300);
        QVERIFY(activated.isEmpty());
    }

    void aBindingWithoutResponseTimesOut()
    {
        startPortal({QStringLiteral("--silent-bind")});
        PortalGlobalShortcut shortcut(popupShortcut(), bus(), quickPatience);
        QSignalSpy bound(&shortcut, &PortalGlobalShortcut::bound);
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("the portal did not answer"));
        // The wait goes on after the first report to show that giving up is reported once.
        QTest::qWait(100);
        QCOMPARE(failed.size(), 1);
        QVERIFY(bound.isEmpty());
    }

    // A portal that restarts closes its sessions; the shortcut is bound again
    // on a new one and keeps working.
    void aClosedSessionIsBoundAgain()
    {
        startPortal({});
        PortalGlobalShortcut shortcut(popupShortcut(), bus(), quickPatience);
        QSignalSpy bound(&shortcut, &PortalGlobalShortcut::bound);
        QSignalSpy activated(&shortcut, &PortalGlobalShortcut::activated);
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(bound.wait(5000));
        // Takes the first binding out of the log. Left there, it would satisfy the second
        // waitForLog() at once and the comparison would start at the wrong line.
        waitForLog("BindShortcuts");

        m_portal.write("close\n");
        QVERIFY(bound.wait(5000));
        const QByteArray log = waitForLog("BindShortcuts");
        // CreateSession follows Closed directly: the client does not register a second time on the
        // same connection.
        QVERIFY2(log.startsWith("Closed\nCreateSession\nBindShortcuts session-ok "),
                 log.constData());
        QVERIFY(failed.isEmpty());
        m_portal.write("activate show-popup\n");
        QVERIFY(activated.wait(2000));
    }

    void aSessionClosedAtOnceIsGivenUp()
    {
        startPortal({});
        // The session would have to last a minute, but it is closed moments after binding. That
        // must end in failed() and not in an endless round of new sessions.
        PortalGlobalShortcut shortcut(popupShortcut(), bus(),
                                      {std::chrono::seconds(5), std::chrono::minutes(1)});
        QSignalSpy bound(&shortcut, &PortalGlobalShortcut::bound);
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(bound.wait(5000));
        waitForLog("BindShortcuts");
        m_portal.write("close\n");
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("the portal closed the session"));
        // portalLog() waits a little for more output, so a second attempt would have time to show
        // up.
        QVERIFY2(!portalLog().contains("CreateSession"), "no second session");
    }

    void missingPortalIsReported()
    {
        // The bus is running but startPortal() was not called, so nobody owns the portal's name.
        PortalGlobalShortcut shortcut(popupShortcut(), bus());
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("no portal on the session bus"));
        QCOMPARE(failed.size(), 1);
    }

    void noBusIsReported()
    {
        PortalGlobalShortcut shortcut(
            popupShortcut(), QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                           QStringLiteral("nowhere")));
        QSignalSpy failed(&shortcut, &PortalGlobalShortcut::failed);
        shortcut.start();
        // There is no wait here: without a connection, failed() has to be emitted within start()
        // itself.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("no session bus"));
        // This connection has a name of its own, which cleanup() does not know.
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }
};

// D-Bus signals and the child processes need an event loop, but no GUI.
QTEST_GUILESS_MAIN(TestPortalGlobalShortcut)
#include "tst_PortalGlobalShortcut.moc"
