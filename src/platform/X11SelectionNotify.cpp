// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11SelectionNotify.h"

// Copies the request's own fields into the event, so that the requestor can match the answer to
// its question; the empty event mask delivers it to the client that created the requestor window.
void X11SelectionNotify::send(xcb_connection_t* connection,
                              const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}
