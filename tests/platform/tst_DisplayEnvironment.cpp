// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayEnvironment.h"

#include <QScopeGuard>
#include <QTest>
#include <array>
#include <optional>

// Whether a launch may try to start the program, from the environment alone.
class TestDisplayEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty array in any of the first three columns means that the variable is unset for that
    // row, not set to nothing.
    void hasDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("X11") << QByteArray(":0") << QByteArray() << QByteArray() << true;
        QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-1") << QByteArray() << true;
        QTest::newRow("xcb chosen, no X display")
            << QByteArray() << QByteArray() << QByteArray("xcb") << false;
        // This row and "offscreen first in a list" both hold xcb as the second entry, but expect
        // opposite answers: the first entry decides.
        QTest::newRow("Wayland list, no display")
            << QByteArray() << QByteArray() << QByteArray("wayland;xcb") << false;
        // The options after the colon must not hide the platform's name: "xcb:nograb" needs a
        // display just as "xcb" does.
        QTest::newRow("xcb with options, no display")
            << QByteArray() << QByteArray() << QByteArray("xcb:nograb") << false;
        QTest::newRow("offscreen")
            << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
        QTest::newRow("offscreen first in a list")
            << QByteArray() << QByteArray() << QByteArray("offscreen;xcb") << true;
        QTest::newRow("xcb chosen on XWayland")
            << QByteArray(":1") << QByteArray("wayland-0") << QByteArray("xcb") << true;
    }

    void hasDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, platform);
        QFETCH(bool, expected);
        const std::array<std::pair<const char*, QByteArray>, 3> wanted{
            {{"DISPLAY", display},
             {"WAYLAND_DISPLAY", waylandDisplay},
             {"QT_QPA_PLATFORM", platform}}};
        // An empty optional records that a variable was unset, which is kept apart from one set to
        // an empty value.
        std::array<std::optional<QByteArray>, 3> saved;
        for (std::size_t index = 0; index < wanted.size(); ++index) {
            if (qEnvironmentVariableIsSet(wanted[index].first)) {
                saved[index] = qgetenv(wanted[index].first);
            }
        }
        // Set up before the first change and run on every way out, including a failed comparison,
        // so no row leaks its environment into the next. It captures by reference, which holds
        // because both arrays are declared earlier and outlive it.
        const auto restore = qScopeGuard([&] {
            for (std::size_t index = 0; index < wanted.size(); ++index) {
                if (saved[index]) {
                    qputenv(wanted[index].first, *saved[index]);
                } else {
                    qunsetenv(wanted[index].first);
                }
            }
        });
        // For the "offscreen" row this unsets DISPLAY and WAYLAND_DISPLAY and sets
        // QT_QPA_PLATFORM, whatever the machine running the test had set.
        for (const auto& [name, value] : wanted) {
            if (value.isEmpty()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
        QCOMPARE(DisplayEnvironment::hasDisplay(), expected);
    }
};

// The guiless main creates only a QCoreApplication, which loads no platform plugin, so the test
// itself runs without a display.
QTEST_GUILESS_MAIN(TestDisplayEnvironment)
#include "tst_DisplayEnvironment.moc"
