// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <memory>

class QWindow;
struct xcb_connection_t;

// The EWMH skip-taskbar and skip-pager states of X11 windows: the window
// manager and panels then leave the window out of the taskbar, the pager and
// the task switcher.
class X11TaskbarHints
{
public:
    // Nothing when the application does not run on X11.
    static std::unique_ptr<X11TaskbarHints> create();

    // A window not yet mapped carries the states as its _NET_WM_STATE property,
    // which the window manager reads when it maps the window; a mapped one
    // must ask the window manager through the root window.
    void setSkipped(const QWindow& window, bool skipped, bool mapped) const;

private:
    explicit X11TaskbarHints(xcb_connection_t* connection);

    void changeProperty(quint32 window, bool skipped) const;
    void requestChange(quint32 window, bool skipped) const;

    xcb_connection_t* m_connection;
    quint32 m_netWmState = 0;
    quint32 m_skipTaskbar = 0;
    quint32 m_skipPager = 0;
};
