// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11TaskbarHints.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The action codes of a _NET_WM_STATE client message, and its source
// indication for a normal application.
constexpr quint32 netWmStateRemove = 0;
constexpr quint32 netWmStateAdd = 1;
constexpr quint32 sourceApplication = 1;

template <typename Reply> struct FreeReply
{
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Creates the atom if the server does not have it yet, and waits for the reply. A failed request
// gives XCB_ATOM_NONE.
quint32 internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie =
        xcb_intern_atom(connection, false, static_cast<uint16_t>(qstrlen(name)), name);
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : quint32{XCB_ATOM_NONE};
}

// Reads at most 1024 atoms. A property that is not set is answered with format 0 and type none, so
// it gives an empty list just like one of a wrong type or a failed request.
QList<quint32> readAtoms(xcb_connection_t* connection, quint32 window, quint32 property)
{
    const auto cookie =
        xcb_get_property(connection, false, window, property, XCB_ATOM_ATOM, 0, 1024);
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) {
        return {};
    }
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 atoms.
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Asks the server, since the message in requestChange() has to go to the root of the window's own
// screen. A window that no longer exists gives XCB_WINDOW_NONE.
quint32 rootOf(xcb_connection_t* connection, quint32 window)
{
    const ReplyPtr<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return reply ? reply->root : quint32{XCB_WINDOW_NONE};
}

} // namespace

// Needs the QGuiApplication to exist. The connection is Qt's own: it is borrowed, never closed
// here, and must outlive the hints.
std::unique_ptr<X11TaskbarHints> X11TaskbarHints::create()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<X11TaskbarHints>(new X11TaskbarHints(x11->connection()));
}

X11TaskbarHints::X11TaskbarHints(xcb_connection_t* connection)
    : m_connection(connection), m_netWmState(internAtom(connection, "_NET_WM_STATE")),
      m_skipTaskbar(internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR")),
      m_skipPager(internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"))
{
}

void X11TaskbarHints::setSkipped(const QWindow& window, bool skipped, bool mapped) const
{
    // winId() creates the native window if there is none yet, so the property has something to be
    // set on before the first mapping.
    const auto id = static_cast<quint32>(window.winId());
    if (mapped) {
        requestChange(id, skipped);
    } else {
        changeProperty(id, skipped);
    }
    // The requests above are only queued until this sends them.
    xcb_flush(m_connection);
}

void X11TaskbarHints::changeProperty(quint32 window, bool skipped) const
{
    // Other states (set by Qt for modality, stays-on-top and the like) are kept.
    QList<quint32> atoms = readAtoms(m_connection, window, m_netWmState);
    // Both states are taken out before they are added, so repeated calls make no duplicates: a
    // list of modal and skip-taskbar becomes modal, skip-taskbar, skip-pager when skipped, and
    // modal alone when not.
    atoms.removeAll(m_skipTaskbar);
    atoms.removeAll(m_skipPager);
    if (skipped) {
        atoms << m_skipTaskbar << m_skipPager;
    }
    if (atoms.isEmpty()) {
        xcb_delete_property(m_connection, window, m_netWmState);
        return;
    }
    // The size counts 32-bit items, not bytes. Replacing is right because the list already holds
    // the states that were read and kept.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_netWmState, XCB_ATOM_ATOM,
                        32, static_cast<uint32_t>(atoms.size()), atoms.constData());
}

// Leaves the property alone: on a mapped window it is the window manager that updates it, in
// answer to this message.
void X11TaskbarHints::requestChange(quint32 window, bool skipped) const
{
    const quint32 root = rootOf(m_connection, window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    // Zeroed first, so that the fields not set below are sent as 0. One message can change two
    // states at once, which is why both atoms travel in the same event.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_netWmState;
    event.data.data32[0] = skipped ? netWmStateAdd : netWmStateRemove;
    event.data.data32[1] = m_skipTaskbar;
    event.data.data32[2] = m_skipPager;
    event.data.data32[3] = sourceApplication;
    // The window manager is the client that selects substructure redirection on the root, so this
    // mask is what makes the message reach it.
    xcb_send_event(m_connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}
