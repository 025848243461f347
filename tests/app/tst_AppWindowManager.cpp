// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "app/AppWindowManager.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// A manager whose window holds a plain label, counting how often it is built.
struct Manager
{
    Manager()
        : manager([this]() -> QWidget* {
              ++contentsBuilt;
              return new QLabel(QStringLiteral("history"));
          })
    {
    }

    // Declared before the manager, so the counter is initialised before the manager is constructed
    // and outlives it.
    int contentsBuilt = 0;
    AppWindowManager manager;
};

} // namespace

// Follows one window through showing, hiding, closing and minimising. The tests tell a kept window
// from a rebuilt one by its address and by contentsBuilt, and read both the manager's flag and the
// widget's own state, since the two could disagree.
class TestAppWindowManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstShowingBuildsACentredWindow();
    void windowComesBackWhereTheUserLeftIt();
    void closingOnlyHidesTheWindow();
    void hidingBeforeAnyShowingOnlyClearsTheFlag();
    void everyAssignmentIsAnnounced();
    void aMinimisedWindowIsNotOnScreenAndComesBack();
    void anOpenSheetGoesAndComesBackWithTheWindow();
};

void TestAppWindowManager::firstShowingBuildsACentredWindow()
{
    Manager m;
    QVERIFY(m.manager.mainWindow() == nullptr);
    QVERIFY(!m.manager.isMainWindowVisible());
    // Constructing the manager must not build the contents; only the first showing does.
    QCOMPARE(m.contentsBuilt, 0);

    m.manager.showMainWindow();

    QWidget* window = m.manager.mainWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(m.contentsBuilt, 1);
    QVERIFY(m.manager.isMainWindowVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Wrenfold"));
    QCOMPARE(window->size(), QSize(1200, 820));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.width() > 1200, "the test runs on a screen wider than the window");
    // On a free area 1920 wide starting at 0, the centre is 1919 / 2 = 959. A window 1200 wide has
    // the same centre when it spans 360 to 1559.
    QCOMPARE(window->geometry().center(), available.center());
}

void TestAppWindowManager::windowComesBackWhereTheUserLeftIt()
{
    Manager m;
    m.manager.showMainWindow();
    QWidget* window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Differs from the first size and place, so centring or resizing again on the next showing
    // would be noticed.
    window->setGeometry(100, 120, 900, 700);

    m.manager.hideMainWindow();
    QVERIFY(!window->isVisible());
    m.manager.showMainWindow();

    // The same address and a count of 1 show that the window was kept and not built again.
    QCOMPARE(m.manager.mainWindow(), window);
    QCOMPARE(m.contentsBuilt, 1);
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), QRect(100, 120, 900, 700));

    // Showing a shown window brings it forward and changes nothing else.
    m.manager.showMainWindow();
    QCOMPARE(window->geometry(), QRect(100, 120, 900, 700));
    QVERIFY(m.manager.isMainWindowVisible());
}

void TestAppWindowManager::closingOnlyHidesTheWindow()
{
    Manager m;
    m.manager.showMainWindow();
    // A QPointer turns null if the window is deleted, which lets the check after closing tell
    // hidden from destroyed.
    QPointer<QWidget> window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // close() returns false when the close event is not accepted. The window must disappear all
    // the same, by being hidden.
    QVERIFY(!window->close());

    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(!m.manager.isMainWindowVisible());
    m.manager.showMainWindow();
    QCOMPARE(m.manager.mainWindow(), window.data());
}

void TestAppWindowManager::hidingBeforeAnyShowingOnlyClearsTheFlag()
{
    Manager m;
    QSignalSpy changes(&m.manager, &AppWindowManager::isMainWindowVisibleChanged);

    m.manager.hideMainWindow();

    QVERIFY(m.manager.mainWindow() == nullptr);
    QCOMPARE(m.contentsBuilt, 0);
    QVERIFY(!m.manager.isMainWindowVisible());
    // The flag was already false, yet the signal comes once: it reports assignments, not only
    // changes of value.
    QCOMPARE(changes.size(), 1);
}

void TestAppWindowManager::everyAssignmentIsAnnounced()
{
    Manager m;
    QStringList events;
    connect(&m.manager, &AppWindowManager::aboutToChange, this, [&] {
        // Reads the flag while the signal is being sent, so the text records the value from before
        // the assignment.
        events.append(
            QStringLiteral("about to change, visible %1").arg(m.manager.isMainWindowVisible()));
    });
    connect(&m.manager, &AppWindowManager::isMainWindowVisibleChanged, this,
            [&](bool visible) { events.append(QStringLiteral("changed to %1").arg(visible)); });

    m.manager.showMainWindow();
    // Shown already, so old and new value are both true; the pair of signals is still expected.
    m.manager.showMainWindow();
    m.manager.hideMainWindow();

    // Each call gives one pair, announcement first. The bool is formatted as 0 or 1, so the final
    // hide reads "visible 1" and then "changed to 0".
    QCOMPARE(events, QStringList({"about to change, visible 0", "changed to 1",
                                  "about to change, visible 1", "changed to 1",
                                  "about to change, visible 1", "changed to 0"}));
}

void TestAppWindowManager::aMinimisedWindowIsNotOnScreenAndComesBack()
{
    Manager m;
    m.manager.showMainWindow();
    QWidget* window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Establishes that the window counts while shown, so that the later negative check means
    // something.
    QVERIFY(AppDelegate::hasVisibleWindows());

    window->showMinimized();

    // So another launch brings it back.
    QTRY_VERIFY(!AppDelegate::hasVisibleWindows());
    m.manager.showMainWindow();
    // Qt calls a minimised widget visible too, so isVisible() alone would not prove that the
    // window came back.
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QTRY_VERIFY(AppDelegate::hasVisibleWindows());
}

void TestAppWindowManager::anOpenSheetGoesAndComesBackWithTheWindow()
{
    Manager m;
    m.manager.showMainWindow();
    QWidget* window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The dialog's parent is the label inside the window, which ties the sheet to that window. The
    // QPointer shows whether it survives the hiding.
    QPointer<QDialog> sheet = new QDialog(window->findChild<QLabel*>());
    sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    m.manager.hideMainWindow();
    QVERIFY(!sheet->isVisible());
    QVERIFY(!AppDelegate::hasVisibleWindows());

    m.manager.showMainWindow();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // open() made the sheet window-modal, and hiding and showing again must not lose that.
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
}

QTEST_MAIN(TestAppWindowManager)
#include "tst_AppWindowManager.moc"
