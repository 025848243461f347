// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePasteSender.h"
#include "ui/menubar/PasteCoordinator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Outcome = PasteCoordinator::Outcome;

namespace {

// Checks how a paste chosen in a popover reaches the window that was active before it opened,
// using a fake sender in place of a real desktop. Each test builds a fresh Desktop, adjusts the
// fake's state, then drives the coordinator: remember the active window, then paste into it.
// Results are read from two places: the outcome carried by the finished signal, and the fake's
// ordered call log of strings such as "activate 42". The window must be remembered before the
// popover counts as active, or the coordinator would remember the popover itself.
constexpr PasteSender::WindowId editor = 42;
constexpr PasteSender::WindowId ours = 7;

// An editor was active when the popover opened; our popover is active now.
struct Desktop
{
    Desktop()
    {
        sender.active = editor;
        sender.existing = {editor, ours};
        sender.own = {ours};
    }

    // Opens the popover over whatever is active and chooses an item.
    Outcome openChooseAndWait(PasteKeys keys = PasteKeys::ctrlV)
    {
        // Must run while the fake still reports the earlier window; after the next line it would
        // pick up 7 instead of 42.
        coordinator.rememberActiveWindow();
        sender.active = ours;
        // The spy is attached before the paste because finished may already be emitted inside that
        // call.
        QSignalSpy finished(&coordinator, &PasteCoordinator::finished);
        coordinator.pasteIntoRememberedWindow(keys);
        // wait() only notices a new emission, so a signal that has already arrived is checked for
        // first; otherwise an immediate outcome would cost the full two seconds and be lost.
        if (finished.isEmpty() && !finished.wait(2000)) {
            return Outcome::focusNotBack;
        }
        return finished.constFirst().constFirst().value<Outcome>();
    }

    FakePasteSender sender;
    // Declared after sender, so it is constructed from a live object and destroyed before it.
    PasteCoordinator coordinator{sender};
};

} // namespace

// Qt Test runs the private slots in order and calls a slot with the _data suffix first to supply
// rows for its namesake. Q_OBJECT in a .cpp file is why the generated .moc is included at the end.
class TestPasteCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysGoToTheWindowActiveAtOpening_data();
    void keysGoToTheWindowActiveAtOpening();
    void nothingIsSentWhenThereIsNoOtherWindow_data();
    void nothingIsSentWhenThereIsNoOtherWindow();
    void waitingForTheFocusEndsAfterHalfASecond();
    void waitingDoesNotBlockTheEventLoop();
    void cancellingDropsAPasteStillWaiting();
};

void TestPasteCoordinator::keysGoToTheWindowActiveAtOpening_data()
{
    QTest::addColumn<PasteKeys>("keys");
    QTest::addColumn<int>("pollsUntilFocus");

    QTest::newRow("ctrl+v, focus back at once") << PasteKeys::ctrlV << 0;
    QTest::newRow("shift+insert, focus back after a few polls") << PasteKeys::shiftInsert << 5;
    QTest::newRow("ctrl+shift+v") << PasteKeys::ctrlShiftV << 1;
}

void TestPasteCoordinator::keysGoToTheWindowActiveAtOpening()
{
    QFETCH(PasteKeys, keys);
    QFETCH(int, pollsUntilFocus);

    Desktop desktop;
    desktop.sender.pollsUntilFocus = pollsUntilFocus;
    QCOMPARE(desktop.openChooseAndWait(keys), Outcome::sent);
    // Order matters: the window is activated before any keys go out. The first row expects
    // "activate 42", then "keys ctrlV".
    QCOMPARE(desktop.sender.calls, (QStringList{QStringLiteral("activate 42"),
                                                QStringLiteral("keys ") + rawValue(keys)}));
    QVERIFY(!desktop.coordinator.isWaitingForFocus());
}

void TestPasteCoordinator::nothingIsSentWhenThereIsNoOtherWindow_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("no window was active") << "none" << Outcome::noPreviousWindow;
    QTest::newRow("our own window was active") << "ours" << Outcome::ownWindow;
    QTest::newRow("the window closed meanwhile") << "gone" << Outcome::windowGone;
    QTest::newRow("keys cannot be sent") << "no xtest" << Outcome::cannotSendKeys;
}

void TestPasteCoordinator::nothingIsSentWhenThereIsNoOtherWindow()
{
    QFETCH(QString, situation);
    QFETCH(Outcome, outcome);

    // Changes to the fake come before openChooseAndWait(), which remembers the window as its first
    // step. In the "gone" row 42 is still active and so gets remembered, but is no longer among
    // the existing windows.
    Desktop desktop;
    if (situation == u"none") {
        desktop.sender.active.reset();
    } else if (situation == u"ours") {
        desktop.sender.active = ours;
    } else if (situation == u"gone") {
        desktop.sender.existing.remove(editor);
    } else {
        desktop.sender.xtest = false;
    }
    QCOMPARE(desktop.openChooseAndWait(), outcome);
    // Even the activation is absent, so a refused paste leaves the focus alone.
    QVERIFY(desktop.sender.calls.isEmpty());
}

void TestPasteCoordinator::waitingForTheFocusEndsAfterHalfASecond()
{
    Desktop desktop;
    // With -1 the focus is expected not to return, leaving the time limit to end the wait.
    desktop.sender.pollsUntilFocus = -1;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(desktop.openChooseAndWait(), Outcome::focusNotBack);
    // The clock started before the paste, so this proves a lower bound: the coordinator did not
    // give up early.
    QVERIFY(clock.elapsed() >= PasteCoordinator::focusWaitMs);
    QCOMPARE(desktop.sender.calls, QStringList{"activate 42"});
    QVERIFY(!desktop.coordinator.isWaitingForFocus());
}

void TestPasteCoordinator::waitingDoesNotBlockTheEventLoop()
{
    Desktop desktop;
    desktop.sender.pollsUntilFocus = 3;
    desktop.coordinator.rememberActiveWindow();
    desktop.coordinator.pasteIntoRememberedWindow(PasteKeys::ctrlV);
    // Back in the event loop at once, still waiting for the focus.
    QVERIFY(desktop.coordinator.isWaitingForFocus());
    QCOMPARE(desktop.sender.calls, QStringList{"activate 42"});
    // Spins the event loop while comparing, which lets the pending focus polls run and the keys
    // follow.
    QTRY_COMPARE(desktop.sender.calls, (QStringList{"activate 42", "keys ctrlV"}));
}

void TestPasteCoordinator::cancellingDropsAPasteStillWaiting()
{
    Desktop desktop;
    desktop.sender.pollsUntilFocus = 5;
    desktop.coordinator.rememberActiveWindow();
    desktop.sender.active = ours;
    QSignalSpy finished(&desktop.coordinator, &PasteCoordinator::finished);
    desktop.coordinator.pasteIntoRememberedWindow(PasteKeys::ctrlV);
    QVERIFY(desktop.coordinator.isWaitingForFocus());

    desktop.coordinator.cancel();
    QVERIFY(!desktop.coordinator.isWaitingForFocus());
    // Cancelling reports its outcome synchronously, since no event loop runs between cancel() and
    // this check.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().value<Outcome>(), Outcome::cancelled);
    // Nothing waits any more: nothing more to report.
    desktop.coordinator.cancel();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(desktop.sender.calls, QStringList{QStringLiteral("activate 42")});
}

// Runs on a QCoreApplication, which gives timers an event loop without needing a display.
QTEST_GUILESS_MAIN(TestPasteCoordinator)
#include "tst_PasteCoordinator.moc"
