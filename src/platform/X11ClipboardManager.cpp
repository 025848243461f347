// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11ClipboardManager.h"

#include "platform/ClipboardReadLimits.h"
#include "platform/X11SelectionNotify.h"
#include "platform/XcbReply.h"

// Acts as the X11 clipboard manager: take() claims the manager selection, and handle() then
// answers clients that ask, before they quit, for their copy to be saved. A request is answered at
// once if the copy it concerns has been read; otherwise it waits until settle() reports that read
// or expire() finds it overdue. Copies are numbered by generation, and a save is confirmed only
// when the copy was text. The owner of the connection has to pass in the events and call expire()
// by the time nextExpiry() gives. The window is never shown and exists to own the selection and to
// receive the property changes that serverTime() relies on.
X11ClipboardManager::X11ClipboardManager(xcb_connection_t* connection, const X11Atoms& atoms,
                                         xcb_window_t root)
    : m_connection(connection), m_atoms(atoms), m_root(root), m_window(xcb_generate_id(connection))
{
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
}

// Claims the role only when nobody holds it, so a desktop's own manager is left in place. False
// means that this object answers no save requests.
bool X11ClipboardManager::take()
{
    const XcbReply<xcb_get_selection_owner_reply_t> current(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboardManager), nullptr));
    if (!current || current->owner != XCB_WINDOW_NONE) {
        return false;
    }
    const std::optional<xcb_timestamp_t> now = serverTime();
    if (!now) {
        return false;
    }
    xcb_set_selection_owner(m_connection, m_window, m_atoms.clipboardManager, *now);
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboardManager), nullptr));
    // Setting an owner brings no reply, and the server ignores the request if its time is out of
    // date, so only asking again shows whether it worked.
    if (!owner || owner->owner != m_window) {
        return false;
    }
    m_owned = true;

    // Tells clients waiting for a manager that one has arrived.
    xcb_client_message_event_t arrived = {};
    arrived.response_type = XCB_CLIENT_MESSAGE;
    arrived.format = 32;
    arrived.window = m_root;
    arrived.type = m_atoms.manager;
    // The order is fixed by the selection convention: the time, the selection, then its new owner.
    arrived.data.data32[0] = *now;
    arrived.data.data32[1] = m_atoms.clipboardManager;
    arrived.data.data32[2] = m_window;
    // Goes to the clients that listen for structure events on the root window, which is where they
    // watch for a new manager.
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&arrived));
    xcb_flush(m_connection);
    return true;
}

// Returns true when the event was meant for the manager, and false leaves it to the caller. The
// generation is that of the current copy, and settled is the newest one whose read has ended.
bool X11ClipboardManager::handle(const xcb_generic_event_t* event, quint64 generation,
                                 quint64 settled)
{
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_SELECTION_CLEAR) {
        const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear->selection != m_atoms.clipboardManager || clear->owner != m_window) {
            return false;
        }
        // Another manager replaced us; it answers from now on.
        m_owned = false;
        return true;
    }
    if (kind != XCB_SELECTION_REQUEST) {
        return false;
    }
    const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (request.selection != m_atoms.clipboardManager || request.owner != m_window) {
        return false;
    }
    if (m_owned && request.target == m_atoms.targets) {
        // The 2 passed below is the number of atoms in this list and has to change with it.
        const xcb_atom_t offered[] = {m_atoms.targets, m_atoms.saveTargets};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                            propertyFor(request), XCB_ATOM_ATOM, 32, 2, offered);
        notify(request, propertyFor(request));
    } else if (!m_owned || request.target != m_atoms.saveTargets) {
        // A refusal is sent too, since a client that got no answer would be left waiting.
        answer(request, false);
    } else if (settled >= generation) {
        // The copy has already been read, so the answer is the result that settle() remembered.
        answer(request, m_lastWasText);
    } else {
        // The deadline allows for both stages of a read, the list of targets and then the data, so
        // a slow read that stays within its limits can still be confirmed.
        m_waiting.append({request, generation,
                          Clock::now() + ClipboardReadLimits::targetsTimeout +
                              ClipboardReadLimits::dataTimeout});
    }
    return true;
}

// Answers the waiting requests up to this generation: with 3 and 5 waiting, settling 4 answers the
// first and keeps the second. A late report of an older generation does not replace the remembered
// result.
void X11ClipboardManager::settle(quint64 generation, bool text)
{
    if (generation >= m_lastSettled) {
        m_lastSettled = generation;
        m_lastWasText = text;
    }
    // Runs backwards because takeAt() moves the later entries down, which would make a forward
    // loop skip one.
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
        if (m_waiting.at(i).generation <= generation) {
            answer(m_waiting.takeAt(i).request, text);
        }
    }
}

// Refuses the requests whose read did not end in time, so that their clients can go on.
void X11ClipboardManager::expire(Clock::time_point now)
{
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
        if (m_waiting.at(i).expiry <= now) {
            answer(m_waiting.takeAt(i).request, false);
        }
    }
}

// Lets the caller set its timer to the earliest deadline; no value means that no request is
// waiting.
std::optional<X11ClipboardManager::Clock::time_point> X11ClipboardManager::nextExpiry() const
{
    std::optional<Clock::time_point> next;
    for (const Waiting& waiting : m_waiting) {
        if (!next || waiting.expiry < *next) {
            next = waiting.expiry;
        }
    }
    return next;
}

void X11ClipboardManager::answer(const xcb_selection_request_event_t& request, bool saved)
{
    const xcb_atom_t property = propertyFor(request);
    if (saved) {
        // A conversion done for its effect answers with an empty NULL.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            m_atoms.null, 32, 0, nullptr);
    }
    // XCB_ATOM_NONE in place of a property is how a selection owner refuses. The property itself
    // is written before the notice, as the client may read it as soon as that arrives.
    notify(request, saved ? property : xcb_atom_t(XCB_ATOM_NONE));
}

void X11ClipboardManager::notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    X11SelectionNotify::send(m_connection, request, property);
    xcb_flush(m_connection);
}

xcb_atom_t X11ClipboardManager::propertyFor(const xcb_selection_request_event_t& request)
{
    // Clients from before the convention's property rules name none.
    return request.property != XCB_ATOM_NONE ? request.property : request.target;
}

// The server's time, which taking a selection needs: the time stamp of the
// change of an empty property of our own.
std::optional<xcb_timestamp_t> X11ClipboardManager::serverTime()
{
    // Appending nothing leaves the property's content alone but still makes the server send a
    // property event, which carries its time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_atoms.clipboardManager,
                        m_atoms.clipboardManager, 8, 0, nullptr);
    // The request has to leave the output buffer before the wait, or the event would not come.
    xcb_flush(m_connection);
    // Blocks until the event arrives; a null event means that the connection failed. Other events
    // that come first are dropped and do not reach handle().
    while (xcb_generic_event_t* raw = xcb_wait_for_event(m_connection)) {
        const XcbEvent event(raw);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
            if (notify->window == m_window) {
                return notify->time;
            }
        }
    }
    return std::nullopt;
}
