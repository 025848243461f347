// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XcbScreenConnection.h"

// Connects to the default display and steps through its screens to the one the display name asks
// for: for screen 1 of 2, one step leads to its root.
XcbScreenConnection XcbScreenConnection::open()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() never returns null, and even a failed connection must be disconnected to free
    // it.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return {};
    }
    return {connection, screens.data->root};
}
