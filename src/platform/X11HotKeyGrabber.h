// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QTimer>

struct xcb_connection_t;

// Passive key grabs on the X11 root windows. A press of a grabbed combination
// arrives at this client whichever window has the focus; while one of our own
// popups holds the keyboard it arrives at that popup instead, so presses are
// matched by key and modifiers wherever they are reported.
class X11HotKeyGrabber final : public GlobalKeyGrabber, private QAbstractNativeEventFilter
{
public:
    // Statuses of registerHotKey() besides the X11 error codes (BadAccess, 10,
    // when another client holds the combination).
    static constexpr int noX11DisplayStatus = -1;
    static constexpr int noKeyCodeStatus = -2;
    // Status of installHandler() without a running application.
    static constexpr int noApplicationStatus = -3;

    X11HotKeyGrabber();
    ~X11HotKeyGrabber() override;

    int registerHotKey(QKeyCombination keys, const HotKeyId& id) override;
    void unregisterHotKey(const HotKeyId& id) override;
    int installHandler(Handler handler) override;
    void removeHandler() override;

private:
    struct Grab
    {
        HotKeyId id;
        QList<quint8> keyCodes;
        quint16 modifiers = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void ungrab(const QList<quint8>& keyCodes, quint16 modifiers) const;
    const Grab* grabFor(quint8 keyCode, quint16 state) const;
    bool isKeyDown(quint8 keyCode) const;
    void release();

    xcb_connection_t* m_connection = nullptr;
    QList<quint32> m_roots;
    QList<Grab> m_grabs;
    Handler m_handler;
    bool m_filterInstalled = false;

    // A held key repeats its press. The key of the last accepted press counts
    // as held until its release is seen or, since the release goes to another
    // client once our popup lets the keyboard go, until the keyboard state
    // says it is up. Without detectable auto-repeat a repeat comes as a
    // release and a press of the same time stamp.
    quint8 m_heldKey = 0;
    quint8 m_lastReleasedKey = 0;
    quint32 m_lastReleaseTime = 0;
    QTimer m_releaseWatch;
};
