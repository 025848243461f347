// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11RequestorWindows.h"

#include "platform/ClipboardReadLimits.h"
#include "platform/XcbReply.h"

#include <algorithm>

// Keeps the windows that selection owners write to, each in one of three lists: free, lent to a
// running read, or retired while its owner may still write. lend() reuses a free window before
// creating one; giveBack() frees it directly, while retire() parks it until handle() sees the
// owner finish or expire() finds its grace time over. The caller supplies the clock and the
// events, and has to call expire() itself, with nextExpiry() telling when. Requests without a
// reply are only queued here, not flushed.
X11RequestorWindows::X11RequestorWindows(xcb_connection_t* connection, xcb_window_t root,
                                         xcb_atom_t property, xcb_atom_t incr)
    : m_connection(connection), m_root(root), m_property(property), m_incr(incr)
{
}

xcb_window_t X11RequestorWindows::lend()
{
    xcb_window_t window = XCB_WINDOW_NONE;
    if (!m_free.isEmpty()) {
        window = m_free.takeLast();
    } else {
        window = xcb_generate_id(m_connection);
        // Without this mask the server would not report the owner's property writes, and the
        // pieces of an incremental transfer would go unnoticed.
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &eventMask);
    }
    m_lent.append(window);
    return window;
}

void X11RequestorWindows::giveBack(xcb_window_t window)
{
    m_lent.removeOne(window);
    // Clears any leftover value, so that the next read starts with no property on the window.
    xcb_delete_property(m_connection, window, m_property);
    m_free.append(window);
}

void X11RequestorWindows::retire(xcb_window_t window, Pending pending, Clock::time_point now)
{
    m_lent.removeOne(window);
    m_retired.append({window, pending, now + ClipboardReadLimits::lateAnswerGrace});
    // A piece may already wait for its deletion, without which the owner
    // sends nothing more.
    if (pending == Pending::pieces && drainPiece(window)) {
        // The entry was appended just above, so it is the last one.
        release(m_retired.size() - 1);
    }
}

bool X11RequestorWindows::handle(const xcb_generic_event_t* event, Clock::time_point now)
{
    // The top bit marks events made with SendEvent, as SelectionNotify is: 0x9f becomes 31, the
    // plain event code.
    const uint8_t kind = event->response_type & 0x7f;
    xcb_window_t window = XCB_WINDOW_NONE;
    if (kind == XCB_SELECTION_NOTIFY) {
        window = reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor;
    } else if (kind == XCB_PROPERTY_NOTIFY) {
        window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    } else {
        return false;
    }
    const auto retired = std::find_if(m_retired.begin(), m_retired.end(),
                                      [window](const Retired& r) { return r.window == window; });
    // Events for a lent window end here too, and are left to the read that uses it.
    if (retired == m_retired.end()) {
        return false;
    }
    const qsizetype index = retired - m_retired.begin();

    if (kind == XCB_SELECTION_NOTIFY && retired->pending == Pending::answer) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->property == XCB_ATOM_NONE) {
            release(index);
            return true;
        }
        // Zero length is asked because only the type matters: it tells an incremental announcement
        // from a complete value.
        const XcbReply<xcb_get_property_reply_t> answer(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        if (answer && answer->type == m_incr) {
            // Deleting the announcement starts the transfer, which is then
            // taken piece by piece and thrown away, so that the owner ends it.
            xcb_delete_property(m_connection, window, m_property);
            retired->pending = Pending::pieces;
            retired->expiry = now + ClipboardReadLimits::lateAnswerGrace;
            return true;
        }
        // A complete value needs no further exchange; release() deletes it unread.
        release(index);
        return true;
    }
    if (kind == XCB_PROPERTY_NOTIFY && retired->pending == Pending::pieces) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Our own deletions raise PropertyNotify as well, with the state Delete, and must not be
        // taken for a new piece.
        if (notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE) {
            if (drainPiece(window)) {
                release(index);
            } else {
                // The grace time restarts with each piece, so a slow transfer lasts as long as its
                // pieces keep coming within it.
                retired->expiry = now + ClipboardReadLimits::lateAnswerGrace;
            }
        }
    }
    return true;
}

void X11RequestorWindows::expire(Clock::time_point now)
{
    // Runs backwards because release() removes the entry, which shifts only the indexes already
    // visited.
    for (qsizetype i = m_retired.size() - 1; i >= 0; --i) {
        if (m_retired.at(i).expiry <= now) {
            release(i);
        }
    }
}

std::optional<X11RequestorWindows::Clock::time_point> X11RequestorWindows::nextExpiry() const
{
    std::optional<Clock::time_point> next;
    for (const Retired& retired : m_retired) {
        if (!next || retired.expiry < *next) {
            next = retired.expiry;
        }
    }
    return next;
}

bool X11RequestorWindows::drainPiece(xcb_window_t window)
{
    // With no length asked, the server deletes the property only when it is
    // empty: the closing piece. A piece with data is deleted apart, without
    // a byte of it coming over the connection.
    const XcbReply<xcb_get_property_reply_t> piece(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    // No property is there yet, so the transfer is still open.
    if (!piece || piece->type == XCB_ATOM_NONE) {
        return false;
    }
    // With no length asked, bytes_after is the whole size: 0 for the closing piece, 4096 for a
    // piece of 4096 bytes.
    if (piece->bytes_after == 0) {
        return true;
    }
    xcb_delete_property(m_connection, window, m_property);
    return false;
}

void X11RequestorWindows::release(qsizetype retiredIndex)
{
    // Removes the entry, so iterators and later indexes into m_retired are no longer valid after
    // this call.
    const xcb_window_t window = m_retired.takeAt(retiredIndex).window;
    xcb_delete_property(m_connection, window, m_property);
    m_free.append(window);
}
