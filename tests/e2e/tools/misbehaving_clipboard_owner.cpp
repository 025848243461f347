// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the X11 clipboard and then misbehaves as a broken application does:
//
//     misbehaving_clipboard_owner silent             never answers a request
//     misbehaving_clipboard_owner targets-only       names its formats, never sends the text
//     misbehaving_clipboard_owner slow SECONDS TEXT  answers every request SECONDS late
//     misbehaving_clipboard_owner vanish BYTES       starts an incremental transfer of
//                                                    BYTES and exits after its first piece
//
// Prints "ready" once the clipboard is ours and exits when another client
// takes it over (or when killed).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Takes ownership of the CLIPBOARD selection through a tiny window, then runs an event loop that
// answers, delays, refuses or ignores each request according to the mode word. Replies go through
// answer(), which stores the data on the requestor's window and then calls notify() to announce
// it. In vanish mode the loop also remembers one requestor and property, so that a later property
// deletion can trigger the single piece and the exit. The connection is shared by the helpers and
// must be open before they run.
xcb_connection_t* connection = nullptr;

xcb_atom_t intern(const char* name)
{
    // Waits for the server's reply, which the caller has to release with free(). A failed request
    // comes back as XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    // The event echoes the request's time, selection and target so that the requestor can match it
    // to what it asked. A property of XCB_ATOM_NONE tells it that the conversion was refused.
    xcb_selection_notify_event_t event = {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

void answer(const xcb_selection_request_event_t& request, xcb_atom_t type, uint8_t format,
            const void* data, uint32_t units)
{
    // The property has to be written before the notification goes out, because the requestor reads
    // it as soon as it is told. Here units counts elements of format bits, not bytes: two atoms at
    // format 32 are 2 units, and a five-byte text at format 8 is 5.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                        type, format, units, data);
    notify(request, request.property);
}

int usage()
{
    std::fputs("usage: misbehaving_clipboard_owner silent | targets-only | slow SECONDS TEXT | "
               "vanish BYTES\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    // Only slow and vanish have their argument count checked. The other two modes ignore extra
    // words.
    if ((mode == "slow" && argc != 4) || (mode == "vanish" && argc != 3) ||
        (mode != "silent" && mode != "targets-only" && mode != "slow" && mode != "vanish"))
        return usage();

    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // xcb has no lookup by screen number, so the iterator is stepped on from the first screen.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(connection);
    // The window is never mapped. It exists because a selection must be owned by a window, which
    // also receives the requests.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    const xcb_atom_t clipboard = intern("CLIPBOARD");
    const xcb_atom_t targets = intern("TARGETS");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    const xcb_atom_t incr = intern("INCR");
    const xcb_atom_t offered[] = {targets, utf8};

    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    // Taking a selection yields no reply, so the owner is read back. This also waits until the
    // server has handled the request, so "ready" is true when printed.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner != window) {
        std::fputs("could not take the clipboard\n", stderr);
        return 1;
    }
    std::puts("ready");
    // A reader on a pipe would otherwise not see the line, since stdout is then block-buffered.
    std::fflush(stdout);

    // The incremental transfer under way in vanish mode.
    xcb_window_t incrementalRequestor = XCB_WINDOW_NONE;
    xcb_atom_t incrementalProperty = XCB_ATOM_NONE;

    while (xcb_generic_event_t* raw = xcb_wait_for_event(connection)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        // The top bit marks events sent by another client with SendEvent, so it is masked off
        // before comparing.
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_SELECTION_CLEAR)
            return 0;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
            // Deleting the property is how the requestor says it has taken the INCR announcement
            // and wants the first piece.
            if (change->window == incrementalRequestor && change->atom == incrementalProperty &&
                change->state == XCB_PROPERTY_DELETE) {
                // The piece is 65536 bytes whatever size was announced. With BYTES at 1000000, the
                // requestor is left waiting for the remaining 934464.
                const std::vector<char> piece(64 * 1024, 'v');
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, incrementalRequestor,
                                    incrementalProperty, utf8, 8, uint32_t(piece.size()),
                                    piece.data());
                // _Exit() does not send what xcb still has buffered, so the piece must be flushed
                // first.
                xcb_flush(connection);
                // Gone in the middle of the transfer, as a crashing program is.
                std::_Exit(0);
            }
            continue;
        }
        if (kind != XCB_SELECTION_REQUEST)
            continue;
        const auto request = *reinterpret_cast<const xcb_selection_request_event_t*>(raw);
        if (mode == "silent")
            continue;
        // The sleep blocks the whole loop, so waiting requests add up: with SECONDS at 2, a
        // TARGETS request followed by a text request takes about 4 seconds.
        if (mode == "slow")
            std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
        if (request.target == targets) {
            answer(request, XCB_ATOM_ATOM, 32, offered, 2);
        } else if (request.target != utf8 || mode == "targets-only") {
            // In targets-only mode a request for anything but TARGETS gets no reply at all. The
            // other modes refuse unknown formats properly.
            if (mode != "targets-only")
                notify(request, XCB_ATOM_NONE);
        } else if (mode == "slow") {
            answer(request, utf8, 8, argv[3], uint32_t(std::strlen(argv[3])));
        } else {
            const uint32_t size = uint32_t(std::atol(argv[2]));
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Property events are selected on the requestor's window before the transfer is
            // announced. Done afterwards, a quick deletion could go unnoticed and the first piece
            // would never be sent.
            xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
            incrementalRequestor = request.requestor;
            incrementalProperty = request.property;
            answer(request, incr, 32, &size, 1);
        }
    }
    return 0;
}
