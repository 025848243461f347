// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopAppearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds on the default palette and sets both roles without naming a colour group, so active,
// inactive and disabled agree.
QPalette paletteWith(const QColor& window, const QColor& text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

class TestDesktopAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isDarkPalette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("dark");

        QTest::newRow("light grey, black text")
            << QColor(239, 239, 239) << QColor(Qt::black) << false;
        QTest::newRow("near black, white text") << QColor(30, 30, 30) << QColor(Qt::white) << true;
        // This row and the next share the window colour 128 and differ only in the text, 220
        // against 20. A fixed threshold on the window colour would fail one of them.
        QTest::newRow("mid grey, light text")
            << QColor(128, 128, 128) << QColor(220, 220, 220) << true;
        QTest::newRow("mid grey, dark text")
            << QColor(128, 128, 128) << QColor(20, 20, 20) << false;
        // The blue channel, 160, is above the mid grey's 128, yet with white text the palette must
        // count as dark.
        QTest::newRow("saturated blue, white text")
            << QColor(0, 0, 160) << QColor(Qt::white) << true;
    }

    void isDarkPalette()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(bool, dark);
        QCOMPARE(DesktopAppearance::isDarkPalette(paletteWith(window, text)), dark);
    }

    void followsPaletteChanges()
    {
        const QPalette original = QGuiApplication::palette();
        // The palette belongs to the whole application, so it is put back even when a check
        // returns early. Being declared before the appearance and the spy, the guard runs after
        // both are gone, and the restored palette is not counted as a change.
        const auto restore = qScopeGuard([&] { QGuiApplication::setPalette(original); });
        // Sets a light palette before the object exists, so that the starting state does not
        // depend on the desktop's theme.
        QGuiApplication::setPalette(paletteWith(QColor(240, 240, 240), Qt::black));

        DesktopAppearance appearance;
        QSignalSpy changed(&appearance, &DesktopAppearance::isDarkChanged);
        QVERIFY(!appearance.isDark());

        QGuiApplication::setPalette(paletteWith(QColor(35, 35, 35), Qt::white));
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(appearance.isDark());
        QCOMPARE(changed.at(0).at(0).toBool(), true);

        // Another dark palette is no change of appearance.
        QGuiApplication::setPalette(paletteWith(QColor(20, 20, 40), QColor(200, 200, 200)));
        // Lets a wrongly sent signal arrive first; without this the count could be compared too
        // early and pass.
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);

        QGuiApplication::setPalette(paletteWith(QColor(250, 250, 250), Qt::black));
        // The total of 2 also shows that the second dark palette added no late signal.
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(!appearance.isDark());
    }
};

QTEST_MAIN(TestDesktopAppearance)
#include "tst_DesktopAppearance.moc"
