// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestDoubles.h"
#include "TestStoreFixture.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowManager.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything one settings window needs, on its own temporary history.
struct WindowFixture
{
    // The pointers handed out lead into this fixture, so it must outlive whatever is built from
    // them. Each test declares the fixture first, since locals are destroyed in reverse order.
    SettingsViewServices services()
    {
        return {&store.settings(), &store.store(), &chooser, &prompter};
    }

    TestStoreFixture store;
    ScriptedChooser chooser;
    ScriptedPrompter prompter;
};

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowHasTheSettingsSizes();
    void embeddedScreenAsksForNoSize();
    void windowShrinksToASmallScreen_data();
    void windowShrinksToASmallScreen();
    void askingAgainRaisesTheSameWindow();
};

void TestSettingsWindow::windowHasTheSettingsSizes()
{
    WindowFixture f;
    SettingsWindow window(f.services());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.minimumSize(), QSize(700, 820));
    QCOMPARE(window.width(), 900);
    QVERIFY(window.height() >= 820);
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(!window.view()->isEmbedded());
    QCOMPARE(window.windowTitle(), QStringLiteral("Wrenfold Settings"));

    // Growing past the opening width of 900 shows that the window isn't fixed in size. The
    // retrying compare allows for a platform that applies the resize only after events have run.
    window.resize(1400, 1000);
    QTRY_COMPARE(window.size(), QSize(1400, 1000));
}

void TestSettingsWindow::embeddedScreenAsksForNoSize()
{
    WindowFixture f;
    QWidget host;
    host.resize(320, 240);
    // The host owns the view as its child and deletes it, so there is no delete here.
    auto* view = new SettingsView(f.services(), true, &host);
    view->setGeometry(host.rect());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QVERIFY(view->isEmbedded());
    // Qt clamps a widget's geometry to its minimum size, so a minimum of 700 by 820 here would
    // also make the 320 by 240 check below fail.
    QCOMPARE(view->minimumSize(), QSize(0, 0));
    QCOMPARE(view->size(), QSize(320, 240));
}

// Qt Test pairs this with the test of the same name by the _data suffix and runs that test once
// per row.
void TestSettingsWindow::windowShrinksToASmallScreen_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("room enough") << QSize(900, 820) << QSize(1600, 1000) << QSize(900, 820);
    // Each dimension is limited on its own: 820 drops to 740, while 700 already fits within 1366
    // and stays.
    QTest::newRow("laptop screen") << QSize(700, 820) << QSize(1366, 740) << QSize(700, 740);
    QTest::newRow("narrow and short") << QSize(900, 820) << QSize(640, 480) << QSize(640, 480);
    // An empty available size still gives 1 by 1, never a zero dimension.
    QTest::newRow("no screen size known") << QSize(700, 820) << QSize(0, 0) << QSize(1, 1);
}

void TestSettingsWindow::windowShrinksToASmallScreen()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    QCOMPARE(SettingsWindow::fittedTo(wanted, available), expected);
}

void TestSettingsWindow::askingAgainRaisesTheSameWindow()
{
    WindowFixture f;
    int built = 0;
    // The manager calls this factory when it needs a window, so the counter shows how often one
    // was really built.
    SettingsWindowManager manager([&] {
        ++built;
        return new SettingsWindow(f.services());
    });
    // Creating the manager builds nothing; the window comes with the first request to show it.
    QCOMPARE(manager.window(), nullptr);

    manager.showSettingsWindow();
    SettingsWindow* first = manager.window();
    QVERIFY(first != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(first));

    // Closing must only hide the window, because the same pointer is used again below.
    first->close();
    QVERIFY(!first->isVisible());
    // This size is above the 700 by 820 minimum, so it isn't clamped, and it differs from the
    // opening width of 900, so a reset on showing would be noticed.
    first->resize(1000, 900);
    manager.showSettingsWindow();
    // The second call covers asking while the window is already visible.
    manager.showSettingsWindow();

    QCOMPARE(built, 1);
    QCOMPARE(manager.window(), first);
    QVERIFY(first->isVisible());
    // Shown again as the user left it.
    QCOMPARE(first->size(), QSize(1000, 900));
    // Top-level widgets include hidden ones, so a spare window that was never shown would be
    // counted too.
    int settingsWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        settingsWindows += qobject_cast<SettingsWindow*>(widget) != nullptr ? 1 : 0;
    }
    QCOMPARE(settingsWindows, 1);
}

// The offscreen platform's screen is given room for the full-size window.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    {
        // The inner scope closes the file, which flushes it to disk before the platform plugin
        // reads it.
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600,
                       "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    // This must be set before QApplication is constructed, as that is when the platform plugin is
    // chosen and loaded.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestSettingsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingswindow.moc"
