// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

// The answer to a SelectionRequest: tells the requestor in which property the
// value waits, or with XCB_ATOM_NONE that there is none. Queued, not flushed.
class X11SelectionNotify
{
public:
    static void send(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                     xcb_atom_t property);
};
