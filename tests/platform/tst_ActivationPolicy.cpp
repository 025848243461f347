// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ActivationPolicy.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// The taskbar states themselves exist only on X11; they are checked by the
// end-to-end suite. Here: which windows follow the policy, and that changes
// are announced once.
class TestActivationPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows pair window flags with the expected answer. The flags travel as int and are turned back
    // into Qt::WindowFlags by the test.
    void isApplicationWindow_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("follows");

        QTest::newRow("window") << int(Qt::Window) << true;
        QTest::newRow("frameless window") << int(Qt::Window | Qt::FramelessWindowHint) << true;
        QTest::newRow("dialog") << int(Qt::Dialog) << true;
        // Qt::Tool holds all the bits of Qt::Dialog (0xb against 0x3), and this row and the next
        // three all include the Qt::Window bit. Testing for a single bit would therefore accept
        // them; the whole window type has to be compared.
        QTest::newRow("tool window") << int(Qt::Tool) << false;
        QTest::newRow("popup") << int(Qt::Popup) << false;
        QTest::newRow("tooltip") << int(Qt::ToolTip) << false;
        QTest::newRow("splash screen") << int(Qt::SplashScreen) << false;
        // Differs from the "frameless window" row only by the bypass hint, so that hint alone
        // turns the answer to false.
        QTest::newRow("bypassing the window manager")
            << int(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) << false;
    }

    void isApplicationWindow()
    {
        QFETCH(int, flags);
        QFETCH(bool, follows);
        QWindow window;
        window.setFlags(Qt::WindowFlags(flags));
        QCOMPARE(ActivationPolicy::isApplicationWindow(window), follows);
    }

    // The child keeps its default flags, so having a parent is what rules it out. It is declared
    // after the parent and so destroyed first; the parent would otherwise try to delete an object
    // on the stack.
    void childWindowIsNotAnApplicationWindow()
    {
        QWindow parent;
        QWindow child(&parent);
        QVERIFY(!ActivationPolicy::isApplicationWindow(child));
    }

    // The spy is never cleared, so the counts add up: 0 after setting the starting value again, 1
    // after two equal changes, 2 after going back.
    void changesAreAnnouncedOnce()
    {
        ActivationPolicy policy;
        QSignalSpy changed(&policy, &ActivationPolicy::policyChanged);
        QCOMPARE(policy.policy(), ActivationPolicy::Policy::regular);

        policy.setPolicy(ActivationPolicy::Policy::regular);
        QCOMPARE(changed.size(), 0);
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(policy.policy(), ActivationPolicy::Policy::accessory);
        policy.setPolicy(ActivationPolicy::Policy::regular);
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_MAIN(TestActivationPolicy)
#include "tst_ActivationPolicy.moc"
