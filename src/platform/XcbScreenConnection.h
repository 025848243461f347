// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

// A connection of its own to the display named by $DISPLAY, with the root
// window of the screen that name asks for: what a thread that waits on X
// events apart from Qt's starts from.
struct XcbScreenConnection
{
    // The caller owns the connection; null when the display cannot be opened
    // or has no such screen (nothing is left open then).
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    static XcbScreenConnection open();
};
