// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Decides once for the whole application whether transparent windows will blend. Away from X11 the
// answer is yes; on X11 the screens are asked in turn whether their compositing selection has an
// owner, and one such screen is enough. Each question is a blocking round trip, and a failed reply
// counts as not composited. The replies are allocated with malloc, hence the pointer type that
// releases them with free.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// A compositing manager owns the selection _NET_WM_CM_S<screen number>.
bool x11ScreenIsComposited(xcb_connection_t* connection, int screenNumber)
{
    // Screen 0 gives _NET_WM_CM_S0, screen 1 gives _NET_WM_CM_S1.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    const ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr),
        &std::free);
    if (!atom) {
        return false;
    }
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

namespace WindowTranslucency {

bool isAvailable()
{
    const auto* application = qGuiApp;
    if (application == nullptr) {
        return false;
    }
    // The native interface is null when Qt runs on a platform other than X11.
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        // Wayland compositors always blend, and offscreen windows are images.
        return true;
    }
    xcb_connection_t* connection = x11->connection();
    int screenNumber = 0;
    // The iterator carries no screen number, so the counter has to advance together with it.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++screenNumber) {
        if (x11ScreenIsComposited(connection, screenNumber)) {
            return true;
        }
    }
    return false;
}

} // namespace WindowTranslucency
