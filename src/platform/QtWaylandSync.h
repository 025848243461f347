// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

struct wl_callback;
struct wl_display;
struct wl_event_queue;

// A sync request on the connection Qt draws through: the compositor answers
// it only once it has handled every request Qt sent before it. Another
// connection of ours is not ordered against Qt's, and Qt sends what it has
// buffered only when its event loop next waits; the answer says that the
// compositor has seen, for example, a window of ours go away.
//
// The answer arrives on a queue of its own, which Qt's reading of the
// connection fills and isDone() empties, so Qt's own events are left alone.
class QtWaylandSync
{
public:
    // Sends the request; nothing when Qt does not draw on Wayland.
    static std::unique_ptr<QtWaylandSync> start();

    ~QtWaylandSync();
    QtWaylandSync(const QtWaylandSync&) = delete;
    QtWaylandSync& operator=(const QtWaylandSync&) = delete;

    // Whether the compositor has answered. Never blocks.
    bool isDone();

private:
    QtWaylandSync() = default;

    static void onDone(void* data, wl_callback* callback, unsigned int time);

    wl_display* m_display = nullptr;
    wl_event_queue* m_queue = nullptr;
    wl_callback* m_callback = nullptr;
    bool m_done = false;
};
