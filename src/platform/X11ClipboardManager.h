// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/X11Atoms.h"

#include <QList>
#include <chrono>
#include <optional>

// Our side of the freedesktop clipboard-manager convention: owning the
// CLIPBOARD_MANAGER selection tells programs to hand their clipboard over
// before they quit, which they do by asking for SAVE_TARGETS and waiting for
// the answer. The text was read when it was copied, so the answer only waits
// until the read of the clipboard's current content has ended; what was read
// is then given out again by the store once the program has left.
class X11ClipboardManager
{
public:
    using Clock = std::chrono::steady_clock;

    X11ClipboardManager(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t root);

    X11ClipboardManager(const X11ClipboardManager&) = delete;
    X11ClipboardManager& operator=(const X11ClipboardManager&) = delete;

    // Takes the selection unless another clipboard manager holds it; call
    // before any other event is waited for on the connection.
    bool take();

    // Takes the events about the manager selection; false for any other.
    // `generation` counts the clipboard's changes; requests made while
    // `settled` is lower wait for settle().
    bool handle(const xcb_generic_event_t* event, quint64 generation, quint64 settled);
    // The clipboard's content of `generation` (and of every earlier one) is
    // read; `text` when it was text that may be recorded.
    void settle(quint64 generation, bool text);
    // Refuses the requests that waited too long.
    void expire(Clock::time_point now);
    std::optional<Clock::time_point> nextExpiry() const;

private:
    struct Waiting
    {
        xcb_selection_request_event_t request;
        quint64 generation;
        Clock::time_point expiry;
    };

    // Tells the program that asked to save its clipboard whether it was.
    void answer(const xcb_selection_request_event_t& request, bool saved);
    // Sends the requestor its SelectionNotify; none for a refusal.
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property);
    static xcb_atom_t propertyFor(const xcb_selection_request_event_t& request);
    std::optional<xcb_timestamp_t> serverTime();

    xcb_connection_t* m_connection;
    const X11Atoms& m_atoms;
    xcb_window_t m_root;
    xcb_window_t m_window;
    bool m_owned = false;
    // What the read of the newest settled content found.
    quint64 m_lastSettled = 0;
    bool m_lastWasText = false;
    QList<Waiting> m_waiting;
};
