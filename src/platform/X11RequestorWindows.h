// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <chrono>
#include <optional>
#include <xcb/xcb.h>

// The windows clipboard owners are asked to write to. A window is never
// destroyed while the reader runs: an owner that answers a read given up long
// before still writes to a window that exists, since a program with Xlib's
// default error handler dies of the BadWindow it would get otherwise, as does
// one still sending an incremental transfer. A window given up in the middle
// of a read is lent out again only once nothing more can arrive on it: its
// owner answered, its incremental transfer was drained to the end, or a grace
// time passed.
class X11RequestorWindows
{
public:
    using Clock = std::chrono::steady_clock;

    X11RequestorWindows(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property,
                        xcb_atom_t incr);

    X11RequestorWindows(const X11RequestorWindows&) = delete;
    X11RequestorWindows& operator=(const X11RequestorWindows&) = delete;

    // A window for a new read, with no property on it.
    xcb_window_t lend();
    // The read on `window` ended with nothing asked of its owner any more.
    void giveBack(xcb_window_t window);
    // The read on `window` was given up while its owner had still to answer
    // a conversion, or while it was sending an incremental transfer.
    enum class Pending
    {
        answer,
        pieces,
    };
    void retire(xcb_window_t window, Pending pending, Clock::time_point now);

    // Takes the events about retired windows; false for any other event.
    bool handle(const xcb_generic_event_t* event, Clock::time_point now);
    // Lends out again the windows whose grace time has passed.
    void expire(Clock::time_point now);
    std::optional<Clock::time_point> nextExpiry() const;


private:
    struct Retired
    {
        xcb_window_t window;
        Pending pending;
        Clock::time_point expiry;
    };

    // Deletes what an incremental owner put on `window`; true once the
    // transfer's closing empty piece was taken.
    bool drainPiece(xcb_window_t window);
    void release(qsizetype retiredIndex);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_property;
    xcb_atom_t m_incr;
    QList<xcb_window_t> m_free;
    QList<xcb_window_t> m_lent;
    QList<Retired> m_retired;
};
