// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland pasteboard against a real compositor: run by test_wayland.py
// inside a headless sway session, with wl-copy, wl-paste and wayland_offer
// (from this program's own folder) as the other applications.
#include "platform/WaylandPasteboard.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <list>
#include <memory>

// Drives WaylandPasteboard from both sides: other processes take the clipboard and the tests watch
// changeCount() and text(), or the pasteboard writes and wl-paste reads it back. Each test opens
// its own pasteboard, usually before the first copy, so counts start at 0. Changes arrive
// asynchronously, so tests poll with QTRY_COMPARE, and use a fixed wait where they check that
// nothing more happens. The owner processes are kept in a shared list until cleanup() ends them
// after each test.
class TestWaylandPasteboard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WaylandPasteboard> open(const ClipboardReadLimits& limits = {})
    {
        // The result holds either a pasteboard or a message saying why opening failed. The message
        // is logged and becomes a null pointer, which callers check with QVERIFY.
        auto opened = WaylandPasteboard::open(limits);
        if (auto* failure = std::get_if<QString>(&opened)) {
            qWarning("%s", qPrintable(*failure));
            return nullptr;
        }
        return std::move(std::get<std::unique_ptr<WaylandPasteboard>>(opened));
    }

    // Starts a clipboard owner and waits until the clipboard is its own.
    bool startOwner(const QString& program, const QStringList& arguments,
                    const QByteArray& input = {})
    {
        auto& owner = m_owners.emplace_back(std::make_unique<QProcess>());
        owner->start(program, arguments);
        if (!owner->waitForStarted(5000)) {
            return false;
        }
        // A null array means that the program reads no input, while an empty one still closes the
        // channel. Without the close, wl-copy would wait for the end of its input and never offer
        // anything.
        if (!input.isNull()) {
            owner->write(input);
            owner->closeWriteChannel();
        }
        return true;
    }

    bool copy(const QByteArray& text, const QString& type = QStringLiteral("text/plain"))
    {
        // By default wl-copy forks into the background, where killing the started process would
        // not reach it. True only means that the process has started, so the tests poll for the
        // copy to show up.
        return startOwner(QStringLiteral("wl-copy"),
                          {QStringLiteral("--foreground"), QStringLiteral("--type"), type}, text);
    }

    bool offer(const QStringList& arguments)
    {
        if (!startOwner(QCoreApplication::applicationDirPath() + QStringLiteral("/wayland_offer"),
                        arguments)) {
            return false;
        }
        // Waits for the program's own "ready" line, so the caller goes on only after the offer has
        // been reported.
        return m_owners.back()->waitForReadyRead(5000) &&
               m_owners.back()->readLine().trimmed() == "ready";
    }

    static QByteArray paste()
    {
        QProcess process;
        process.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
        process.waitForFinished(5000);
        // On a timeout this returns whatever has arrived so far, possibly nothing, so callers
        // compare it inside a retrying check.
        return process.readAllStandardOutput();
    }

    // A Wayland selection is served by the process that offers it, so owners must outlive the
    // helper that started them. Earlier owners stay in the list when a later one takes over.
    std::list<std::unique_ptr<QProcess>> m_owners;

private Q_SLOTS:
    void cleanup()
    {
        // Runs after every test, also a failed one, so that no owner carries its clipboard into
        // the next.
        for (auto& owner : m_owners) {
            owner->kill();
            owner->waitForFinished(5000);
        }
        m_owners.clear();
    }

    void withoutACompositorOpeningSaysWhy()
    {
        const QByteArray display = qgetenv("WAYLAND_DISPLAY");
        qputenv("WAYLAND_DISPLAY", "wayland-absent");
        auto opened = WaylandPasteboard::open();
        // The variable is put back before the checks, because a failing QVERIFY returns at once
        // and would leave the later tests without a compositor.
        qputenv("WAYLAND_DISPLAY", display);
        QVERIFY(std::holds_alternative<QString>(opened));
        QCOMPARE(std::get<QString>(opened),
                 QStringLiteral("cannot connect to the Wayland compositor"));
    }

    void contentAtStartIsNotCounted()
    {
        QVERIFY(copy("there before"));
        // The text must be on the clipboard before the pasteboard opens, or it would rightly count
        // as a new copy.
        QTRY_COMPARE(paste(), QByteArray("there before"));
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        // Gives a wrongly counted change time to show up. Checking at once would pass even if the
        // initial selection were counted a little later.
        QTest::qWait(500);
        QCOMPARE(pasteboard->changeCount(), 0);

        QVERIFY(copy("copied after"));
        QTRY_COMPARE(pasteboard->changeCount(), 1);
        QCOMPARE(pasteboard->text(), QStringLiteral("copied after"));
    }

    void copyIsCountedWithItsText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8 text") << QStringLiteral("text/plain;charset=utf-8")
                                    << QStringLiteral("Zoë’s list:\n  • eins\n  • 二");
        QTest::newRow("plain text") << QStringLiteral("text/plain") << QStringLiteral("plain");
        QTest::newRow("X11 name") << QStringLiteral("UTF8_STRING") << QStringLiteral("from X");
    }

    void copyIsCountedWithItsText()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        QVERIFY(copy(text.toUtf8(), type));
        QTRY_COMPARE(pasteboard->changeCount(), 1);
        QCOMPARE(pasteboard->text(), text);
    }

    void nonTextCopyIsCountedWithoutText()
    {
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        // A copy without any text type still raises the count, but text() stays empty. The length
        // is given explicitly as 6: one byte, three letters, and the CR and LF.
        QVERIFY(copy(QByteArray("\x89PNG\r\n", 6), QStringLiteral("image/png")));
        QTRY_COMPARE(pasteboard->changeCount(), 1);
        QCOMPARE(pasteboard->text(), std::nullopt);
    }

    void passwordManagerHint_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("taken");
        QTest::newRow("secret") << QStringLiteral("secret") << false;
        QTest::newRow("other value") << QStringLiteral("public") << true;
    }

    void passwordManagerHint()
    {
        QFETCH(QString, hint);
        QFETCH(bool, taken);
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        // The arguments are pairs of a type and its content. Only the hint's value differs between
        // the rows, so the text is withheld because of "secret" and not because a hint exists.
        QVERIFY(offer({QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("a password"),
                       QStringLiteral("x-kde-passwordManagerHint"), hint}));
        QTRY_COMPARE(pasteboard->changeCount(), 1);
        QCOMPARE(pasteboard->text(),
                 taken ? std::optional<QString>(QStringLiteral("a password")) : std::nullopt);
    }

    void ownWriteIsCountedOnceAndServed()
    {
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        QVERIFY(copy("theirs"));
        QTRY_COMPARE(pasteboard->changeCount(), 1);

        pasteboard->clearAndWriteText(QStringLiteral("ours, ünïcode"));
        // Compared without retrying: the write must be counted and readable by the time the call
        // returns.
        QCOMPARE(pasteboard->changeCount(), 2);
        QCOMPARE(pasteboard->text(), QStringLiteral("ours, ünïcode"));
        QTRY_COMPARE(QString::fromUtf8(paste()), QStringLiteral("ours, ünïcode"));
        // The compositor also announces our own selection to us. The wait lets that announcement
        // arrive, and a count of 3 would mean that it was taken for someone else's copy.
        QTest::qWait(500);
        QCOMPARE(pasteboard->changeCount(), 2);

        QVERIFY(copy("theirs again"));
        QTRY_COMPARE(pasteboard->changeCount(), 3);
        QCOMPARE(pasteboard->text(), QStringLiteral("theirs again"));
    }

    void sourceThatNeverAnswersIsGivenUp()
    {
        ClipboardReadLimits limits;
        // Shortened so that the read of the silent source is given up within the time QTRY_COMPARE
        // waits.
        limits.stallTimeout = std::chrono::milliseconds(300);
        const auto pasteboard = open(limits);
        QVERIFY(pasteboard);
        QVERIFY(copy("before"));
        QTRY_COMPARE(pasteboard->changeCount(), 1);

        QVERIFY(offer({QStringLiteral("--silent"), QStringLiteral("text/plain"),
                       QStringLiteral("never sent")}));
        QTRY_COMPARE(pasteboard->changeCount(), 2);
        // The abandoned copy is counted, yet it must not leave "before" as the current text.
        QCOMPARE(pasteboard->text(), std::nullopt);
    }

    void newCopyIsNotHeldUpByAReadThatHangs()
    {
        const auto pasteboard = open();
        QVERIFY(pasteboard);
        QVERIFY(offer({QStringLiteral("--silent"), QStringLiteral("text/plain"),
                       QStringLiteral("never sent")}));
        // The user-interface thread goes on while the read waits on the source.
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(300);
        // A wait of 300 ms that takes a second or more would mean that the read blocks the event
        // loop.
        QVERIFY(clock.elapsed() < 1000);

        QVERIFY(copy("next"));
        // Half the data timeout is the limit, so the test cannot pass merely because the hanging
        // read ran out of time first.
        QTRY_COMPARE_WITH_TIMEOUT(pasteboard->text(), QStringLiteral("next"),
                                  int(ClipboardReadLimits::dataTimeout.count() / 2));
        // The silent offer was replaced before its read ended, so only "next" is counted.
        QCOMPARE(pasteboard->changeCount(), 1);
    }

    void textOverTheSizeBoundIsNotTaken_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("taken");
        // The bound is inclusive: 100000 bytes are taken with a limit of 100000, and 100001 are
        // not.
        QTest::newRow("at the bound") << 100000 << true;
        QTest::newRow("one byte over") << 100001 << false;
    }

    void textOverTheSizeBoundIsNotTaken()
    {
        QFETCH(int, size);
        QFETCH(bool, taken);
        ClipboardReadLimits limits;
        limits.maximumBytes = 100000;
        const auto pasteboard = open(limits);
        QVERIFY(pasteboard);
        const QByteArray text(size, 'x');
        QVERIFY(copy(text));
        QTRY_COMPARE(pasteboard->changeCount(), 1);
        // The copy is counted in both rows. Text over the bound is dropped whole, not cut to fit.
        QCOMPARE(pasteboard->text().has_value(), taken);
        if (taken) {
            QCOMPARE(pasteboard->text()->size(), size);
        }
    }
};

QTEST_GUILESS_MAIN(TestWaylandPasteboard)
#include "tst_WaylandPasteboard.moc"
