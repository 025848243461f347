// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the end-to-end suite on its X display with openbox: the taskbar
// states that ActivationPolicy sets, as the window manager keeps them.
#include "platform/ActivationPolicy.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The names of the atoms in the window's _NET_WM_STATE, read here rather than
// through the code under test.
QList<QByteArray> netWmState(const QWidget& widget)
{
    xcb_connection_t* c = connection();
    const char name[] = "_NET_WM_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, sizeof(name) - 1, name), nullptr);
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(c,
                               xcb_get_property(c, false, static_cast<xcb_window_t>(widget.winId()),
                                                atom->atom, XCB_ATOM_ATOM, 0, 1024),
                               nullptr);
    QList<QByteArray> names;
    if (property != nullptr && property->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property));
        for (int i = 0; i < xcb_get_property_value_length(property) / 4; ++i) {
            xcb_get_atom_name_reply_t* reply =
                xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
            names << QByteArray(xcb_get_atom_name_name(reply),
                                xcb_get_atom_name_name_length(reply));
            std::free(reply);
        }
    }
    std::free(property);
    std::free(atom);
    return names;
}

// Writes the skip states on a hidden window, as a window manager that has not
// yet handled its withdrawal still leaves them.
void leaveStaleSkipStates(const QWidget& widget)
{
    xcb_connection_t* c = connection();
    QList<xcb_atom_t> atoms;
    for (const char* name :
         {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, false, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        atoms << reply->atom;
        std::free(reply);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget.winId()),
                        atoms[0], XCB_ATOM_ATOM, 32, 2, atoms.constData() + 1);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

class TestX11TaskbarHints : public QObject
{
    Q_OBJECT

private:
    static bool skipped(const QWidget& widget)
    {
        const QList<QByteArray> states = netWmState(widget);
        return states.contains("_NET_WM_STATE_SKIP_TASKBAR") &&
               states.contains("_NET_WM_STATE_SKIP_PAGER");
    }

    static void showAndWait(QWidget& widget)
    {
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(connection() != nullptr, "runs on X11 only"); }

    void windowShownUnderAccessoryPolicySkipsTheTaskbar()
    {
        ActivationPolicy policy;
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        QWidget window;
        showAndWait(window);
        QTRY_VERIFY(skipped(window));

        // The window manager drops the states of a hidden window.
        window.hide();
        QTest::qWait(100);
        showAndWait(window);
        QTRY_VERIFY(skipped(window));
    }

    void switchingPolicyChangesShownWindows()
    {
        ActivationPolicy policy;
        QWidget window;
        showAndWait(window);
        QTest::qWait(200);
        QVERIFY(!skipped(window));

        policy.setPolicy(ActivationPolicy::Policy::accessory);
        QTRY_VERIFY(skipped(window));
        QVERIFY(window.isVisible());

        policy.setPolicy(ActivationPolicy::Policy::regular);
        QTRY_VERIFY(!skipped(window));
        QVERIFY(window.isVisible());
    }

    void windowHiddenDuringTheSwitchFollowsItWhenShown()
    {
        ActivationPolicy policy;
        QWidget window;
        showAndWait(window);
        window.hide();
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        showAndWait(window);
        QTRY_VERIFY(skipped(window));

        window.hide();
        policy.setPolicy(ActivationPolicy::Policy::regular);
        // Under load the window manager may not have dropped the states of the
        // hidden window yet when it is shown again.
        QTRY_VERIFY(netWmState(window).isEmpty());
        leaveStaleSkipStates(window);
        showAndWait(window);
        QTest::qWait(200);
        QVERIFY(!skipped(window));
    }

    void otherStatesOfTheWindowAreKept()
    {
        ActivationPolicy policy;
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        showAndWait(window);
        // Qt writes _NET_WM_STATE_ABOVE for stays-on-top windows; our states
        // are merged with it, not written over it.
        QTRY_VERIFY(skipped(window));
        QVERIFY(netWmState(window).contains("_NET_WM_STATE_ABOVE"));
    }

    void popupsAreLeftAlone()
    {
        ActivationPolicy policy;
        policy.setPolicy(ActivationPolicy::Policy::accessory);
        QWidget popup(nullptr, Qt::Popup);
        popup.resize(50, 50);
        showAndWait(popup);
        QTest::qWait(200);
        QVERIFY(!skipped(popup));
    }
};

QTEST_MAIN(TestX11TaskbarHints)
#include "tst_X11TaskbarHints.moc"
