// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnixSignalWatcher.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <stdexcept>

// Raises real signals in the test process and checks that a live watcher passes them on as
// signalReceived from the event loop, one emission per raise and in the order raised. A watcher
// has to exist before std::raise runs, since the default action of these signals ends the process.
class TestUnixSignalWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalsArriveOnTheEventLoop()
    {
        UnixSignalWatcher watcher({SIGTERM, SIGHUP});
        QSignalSpy received(&watcher, &UnixSignalWatcher::signalReceived);

        std::raise(SIGTERM);
        std::raise(SIGHUP);
        // The handler only writes to the pipe; nothing is emitted inside it.
        QCOMPARE(received.size(), 0);

        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toInt(), SIGTERM);
        QCOMPARE(received.at(1).at(0).toInt(), SIGHUP);
    }

    void burstOfSignalsIsNotLost()
    {
        UnixSignalWatcher watcher({SIGINT});
        QSignalSpy received(&watcher, &UnixSignalWatcher::signalReceived);
        for (int i = 0; i < 50; ++i) {
            std::raise(SIGINT);
        }
        QTRY_COMPARE(received.size(), 50);
    }

    void onlyOneWatcherAtATime()
    {
        {
            UnixSignalWatcher first({SIGTERM});
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, UnixSignalWatcher({SIGHUP}));
        }
        // The inner scope has destroyed the first watcher, so this one may be built. Its signal
        // arriving shows that the refused second construction left nothing blocked.
        UnixSignalWatcher again({SIGTERM});
        QSignalSpy received(&again, &UnixSignalWatcher::signalReceived);
        std::raise(SIGTERM);
        QTRY_COMPARE(received.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUnixSignalWatcher)
#include "tst_UnixSignalWatcher.moc"
