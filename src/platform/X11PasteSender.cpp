// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11PasteSender.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

// Finds the active window, asks for its activation and types a paste shortcut with XTest, over a
// connection this class does not own. The constructor looks up the root window, the atom and XTest
// once, and clears m_connection when the connection is unusable; the public methods that talk to
// the server test it first. Queries block for a round trip, while activation and faked keys are
// sent without an answer, so neither reports whether it worked. Faked keys go to whichever window
// has the focus, which is why activateWindow() and hasKeyboardFocus() belong before
// sendPasteKeys().
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

constexpr xcb_keysym_t controlKeysym = 0xffe3;
constexpr xcb_keysym_t shiftKeysym = 0xffe1;
constexpr xcb_keysym_t insertKeysym = 0xff63;
constexpr xcb_keysym_t vKeysym = 0x0076;
// EWMH: a request from a pager, which window managers honour without the
// focus-stealing checks they apply to applications.
constexpr quint32 pagerSource = 2;
// Lock and Mod2 (Num Lock) are states, not held keys.
constexpr quint8 heldModifierIndexes[] = {XCB_MAP_INDEX_SHIFT, XCB_MAP_INDEX_CONTROL,
                                          XCB_MAP_INDEX_1,     XCB_MAP_INDEX_3,
                                          XCB_MAP_INDEX_4,     XCB_MAP_INDEX_5};

// The order counts: modifiers come first and the main key last, since sendPasteKeys() presses in
// this order and releases in reverse.
QList<xcb_keysym_t> keysymsFor(PasteKeys keys)
{
    switch (keys) {
    case PasteKeys::ctrlV:
        return {controlKeysym, vKeysym};
    case PasteKeys::shiftInsert:
        return {shiftKeysym, insertKeysym};
    case PasteKeys::ctrlShiftV:
        return {controlKeysym, shiftKeysym, vKeysym};
    }
    return {};
}

xcb_connection_t* qtConnection()
{
    // The native interface is null when Qt runs on another platform than X11, and qGuiApp is null
    // before the application exists; both end as a null connection.
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

X11PasteSender::X11PasteSender() : X11PasteSender(qtConnection()) {}

X11PasteSender::X11PasteSender(xcb_connection_t* connection) : m_connection(connection)
{
    // A failed xcb connection is a non-null object in an error state, so both cases are tested and
    // folded into null.
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0) {
        m_connection = nullptr;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (screen == nullptr) {
        m_connection = nullptr;
        return;
    }
    m_root = screen->root;
    m_activeWindowAtom = atom("_NET_ACTIVE_WINDOW");
    // This data is cached by xcb and belongs to the connection, so unlike the replies it must not
    // be freed.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    m_hasXTest = xtest != nullptr && xtest->present != 0;
}

quint32 X11PasteSender::atom(const char* name) const
{
    // With only-if-exists 0 the server creates a missing name, so XCB_ATOM_NONE here means that
    // the request itself failed.
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<quint32>(XCB_ATOM_NONE);
}

bool X11PasteSender::canSendKeys(WindowId /*window*/) const
{
    return m_connection != nullptr && m_hasXTest;
}

std::optional<PasteSender::WindowId> X11PasteSender::activeWindow() const
{
    if (m_connection == nullptr || m_activeWindowAtom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A missing property comes back with type None and no value. The length test guards the read
    // below, which takes four bytes.
    if (!reply || reply->type != XCB_ATOM_WINDOW ||
        xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    const auto window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return window;
}

bool X11PasteSender::windowExists(WindowId window) const
{
    if (m_connection == nullptr) {
        return false;
    }
    // For a destroyed window the server answers with an error, which xcb turns into a null reply.
    const auto reply = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return reply != nullptr;
}

bool X11PasteSender::isOwnWindow(WindowId window) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWindow* own) {
        // handle() is tested first because winId() would create a native window for a QWindow that
        // has none yet.
        return own->handle() != nullptr && own->winId() == window;
    });
}

void X11PasteSender::activateWindow(WindowId window)
{
    if (m_connection == nullptr || m_activeWindowAtom == XCB_ATOM_NONE) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_activeWindowAtom;
    message.data.data32[0] = pagerSource;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The message names the target window but is sent to the root, where the window manager
    // listens with these masks.
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

bool X11PasteSender::hasKeyboardFocus(WindowId window) const
{
    if (m_connection == nullptr) {
        return false;
    }
    const auto focus =
        owned(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus) {
        return false;
    }
    // The focus may sit in a child of the window; walk up to the root.
    xcb_window_t current = focus->focus;
    // None and PointerRoot are special focus values, not windows with a parent to query. With the
    // focus in a text field inside `window`, the first pass misses and a later one, on an
    // ancestor, matches.
    while (current != XCB_WINDOW_NONE && current != XCB_INPUT_FOCUS_POINTER_ROOT &&
           current != m_root) {
        if (current == window) {
            return true;
        }
        const auto tree = owned(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, current), nullptr));
        // The window may vanish between two queries.
        if (!tree) {
            return false;
        }
        current = tree->parent;
    }
    return false;
}

QList<quint8> X11PasteSender::heldModifierKeys() const
{
    const auto keymap =
        owned(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    const auto mapping = owned(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!keymap || !mapping) {
        return {};
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    QList<quint8> held;
    for (const quint8 modifier : heldModifierIndexes) {
        for (int i = 0; i < perModifier; ++i) {
            // The mapping holds one row of perModifier codes for each modifier: with 4 per row,
            // Control (index 2) has codes[8] to codes[11]. Unused slots are 0. The keymap has one
            // bit per key code, so code 37 is bit 5 of byte 4.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && (keymap->keys[code / 8] & (1 << (code % 8))) != 0) {
                held.append(code);
            }
        }
    }
    return held;
}

void X11PasteSender::fakeKey(quint8 keyCode, bool press) const
{
    // XTest reads the time as a delay, so XCB_CURRENT_TIME, which is 0, means at once. The request
    // is only queued; sendPasteKeys() flushes.
    xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keyCode,
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void X11PasteSender::sendPasteKeys(PasteKeys keys)
{
    if (m_connection == nullptr || !m_hasXTest) {
        return;
    }
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_connection), &xcb_key_symbols_free);
    if (!symbols) {
        return;
    }
    // All codes are resolved before any key is faked, so a keysym missing from the keyboard map
    // returns with nothing pressed.
    QList<quint8> codes;
    for (const xcb_keysym_t keysym : keysymsFor(keys)) {
        const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> found(
            xcb_key_symbols_get_keycode(symbols.get(), keysym), &std::free);
        if (!found || *found == XCB_NO_SYMBOL) {
            return;
        }
        codes.append(*found);
    }
    // A modifier the user still holds would change the shortcut: Shift held down would turn Ctrl+V
    // into Ctrl+Shift+V. These keys are not pressed again afterwards.
    for (const quint8 held : heldModifierKeys()) {
        fakeKey(held, false);
    }
    for (const quint8 code : codes) {
        fakeKey(code, true);
    }
    // The main key goes up before its modifiers: V, Shift, Control for ctrlShiftV.
    for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
        fakeKey(*code, false);
    }
    xcb_flush(m_connection);
}

bool X11PasteSender::keyCodesMean(const QList<std::pair<quint8, quint32>>& keysyms) const
{
    if (m_connection == nullptr) {
        return false;
    }
    // Allocated afresh: the set caches the map it fetched first.
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_connection), &xcb_key_symbols_free);
    if (!symbols) {
        return false;
    }
    for (const auto& [keyCode, keysym] : keysyms) {
        // Column 0 is the unshifted level of the first group. One mismatch decides, and an empty
        // list counts as a match.
        if (xcb_key_symbols_get_keysym(symbols.get(), keyCode, 0) != keysym) {
            return false;
        }
    }
    return true;
}
