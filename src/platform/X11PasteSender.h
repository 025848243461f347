// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteSender.h"

#include <QList>
#include <utility>

struct xcb_connection_t;

// The X11 paste sender: the active window is the root window's
// _NET_ACTIVE_WINDOW, activation is the EWMH request a pager makes, and the
// keys are faked with the XTest extension. Without an X11 display or without
// XTest it sends nothing.
class X11PasteSender final : public PasteSender
{
public:
    // Over Qt's connection to the X server.
    X11PasteSender();
    // Over another connection (XWayland's, when Qt draws on Wayland), which
    // must outlive this sender.
    explicit X11PasteSender(xcb_connection_t* connection);

    bool canSendKeys(WindowId window) const override;
    std::optional<WindowId> activeWindow() const override;
    bool windowExists(WindowId window) const override;
    bool isOwnWindow(WindowId window) const override;
    void activateWindow(WindowId window) override;
    bool hasKeyboardFocus(WindowId window) const override;
    void sendPasteKeys(PasteKeys keys) override;

    // Whether the X server's keyboard map gives each key code its keysym, at
    // the first level. A fresh map reaches X clients before any key pressed
    // after it has been applied.
    bool keyCodesMean(const QList<std::pair<quint8, quint32>>& keysyms) const;

private:
    quint32 atom(const char* name) const;
    QList<quint8> heldModifierKeys() const;
    void fakeKey(quint8 keyCode, bool press) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_activeWindowAtom = 0;
    bool m_hasXTest = false;
};
