#include "app/AppWindowManager.h"

#include <QGuiApplication>
#include <QLabel>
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

    int contentsBuilt = 0;
    AppWindowManager manager;
};

} // namespace

class TestAppWindowManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstShowingBuildsACentredWindow();
    void windowComesBackWhereTheUserLeftIt();
    void closingOnlyHidesTheWindow();
    void hidingBeforeAnyShowingOnlyClearsTheFlag();
    void everyAssignmentIsAnnounced();
};

void TestAppWindowManager::firstShowingBuildsACentredWindow()
{
    Manager m;
    QVERIFY(m.manager.mainWindow() == nullptr);
    QVERIFY(!m.manager.isMainWindowVisible());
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
    QCOMPARE(window->geometry().center(), available.center());
}

void TestAppWindowManager::windowComesBackWhereTheUserLeftIt()
{
    Manager m;
    m.manager.showMainWindow();
    QWidget* window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->setGeometry(100, 120, 900, 700);

    m.manager.hideMainWindow();
    QVERIFY(!window->isVisible());
    m.manager.showMainWindow();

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
    QPointer<QWidget> window = m.manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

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
    QCOMPARE(changes.size(), 1);
}

void TestAppWindowManager::everyAssignmentIsAnnounced()
{
    Manager m;
    QStringList events;
    connect(&m.manager, &AppWindowManager::aboutToChange, this, [&] {
        events.append(
            QStringLiteral("about to change, visible %1").arg(m.manager.isMainWindowVisible()));
    });
    connect(&m.manager, &AppWindowManager::isMainWindowVisibleChanged, this,
            [&](bool visible) { events.append(QStringLiteral("changed to %1").arg(visible)); });

    m.manager.showMainWindow();
    m.manager.showMainWindow();
    m.manager.hideMainWindow();

    QCOMPARE(events, QStringList({"about to change, visible 0", "changed to 1",
                                  "about to change, visible 1", "changed to 1",
                                  "about to change, visible 1", "changed to 0"}));
}

QTEST_MAIN(TestAppWindowManager)
#include "tst_AppWindowManager.moc"
