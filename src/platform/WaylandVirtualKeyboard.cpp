// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandVirtualKeyboard.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// X key codes are the input key codes shifted by 8.
constexpr quint32 xkbKeycodeOffset = 8;

// Counts from the first call, because the static clock starts when it is first reached, so the
// first key is stamped with about 0. Key events need a time in milliseconds but no particular
// starting point. The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
quint32 milliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<quint32>(clock.elapsed());
}

} // namespace

// Builds the keyboard step by step inside the object itself: manager, seat, keyboard, keymap, then
// one round trip. An early return drops the half-built object, and its destructor releases what
// had been made so far, which is why the members start as null.
std::variant<std::unique_ptr<WaylandVirtualKeyboard>, QString> WaylandVirtualKeyboard::open()
{
    auto opened = WaylandDisplay::open();
    if (const QString* error = std::get_if<QString>(&opened)) {
        return *error;
    }
    std::unique_ptr<WaylandVirtualKeyboard> keyboard(
        new WaylandVirtualKeyboard(std::move(std::get<std::unique_ptr<WaylandDisplay>>(opened))));
    const WaylandDisplay& display = *keyboard->m_display;
    for (const WaylandDisplay::Global& global : display.globals()) {
        if (global.interface == zwp_virtual_keyboard_manager_v1_interface.name) {
            // The registry's numeric name picks the global, and the interface string was only used
            // to find it. Version 1 is requested whatever version the compositor announces.
            keyboard->m_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(wl_registry_bind(
                display.registry(), global.name, &zwp_virtual_keyboard_manager_v1_interface, 1));
            break;
        }
    }
    if (keyboard->m_manager == nullptr) {
        return QStringLiteral("the compositor offers no virtual keyboard (%1)")
            .arg(QString::fromLatin1(zwp_virtual_keyboard_manager_v1_interface.name));
    }
    if (display.seat() == nullptr) {
        return QStringLiteral("the compositor announces no seat");
    }
    keyboard->m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        keyboard->m_manager, display.seat());
    // The keymap has to be sent before the first key or modifier request, since the protocol
    // treats either one without a keymap as an error.
    if (!keyboard->uploadKeymap()) {
        return QStringLiteral("no keyboard map could be built for the virtual keyboard");
    }
    // A compositor that refuses untrusted clients says so with a protocol error.
    if (wl_display_roundtrip(display.display()) < 0) {
        return QStringLiteral("the compositor refused a virtual keyboard");
    }
    return keyboard;
}

// The proxies must go while their connection still exists: m_display is a member, so it is
// destroyed only after this body has run. The xkb unref functions accept null, so an object that
// open() gave up halfway needs no checks for them.
WaylandVirtualKeyboard::~WaylandVirtualKeyboard()
{
    if (m_keyboard != nullptr) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    if (m_manager != nullptr) {
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    }
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

// Compiles the keymap, keeps it with a state for sendKey() and keysymOf(), and hands its text to
// the compositor through an in-memory file. On failure, whatever was created stays in the members
// for the destructor.
bool WaylandVirtualKeyboard::uploadKeymap()
{
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (m_context == nullptr) {
        return false;
    }
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap == nullptr) {
        return false;
    }
    m_state = xkb_state_new(m_keymap);
    // The string is allocated for the caller, so each path below has to free it, including the one
    // where only the state failed.
    char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (m_state == nullptr || text == nullptr) {
        std::free(text);
        return false;
    }
    // The compositor maps the file; the terminating zero belongs to it.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("wrenfold-keymap", MFD_CLOEXEC);
    // A short write counts as a failure, so the compositor is never given a truncated keymap.
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (written) {
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<uint32_t>(size));
    }
    // Closing at once is fine even though the request may still be buffered, because libwayland
    // duplicates a descriptor when it queues the request.
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

// Sends the key as an input code but feeds the local state the X code: left Control goes out as 29
// and is tracked as 37. The state then yields the modifiers that follow, since a virtual keyboard
// has to announce its modifiers itself. Without them, V after Control would arrive as a plain V.
void WaylandVirtualKeyboard::sendKey(quint32 key, bool press)
{
    zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), key,
                                press ? WL_KEYBOARD_KEY_STATE_PRESSED
                                      : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(m_state, key + xkbKeycodeOffset, press ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool WaylandVirtualKeyboard::announceKeymap()
{
    // A state the keyboard already has changes nothing, and the compositor
    // switches keyboards only on a change.
    const xkb_mod_mask_t shift = 1U << xkb_keymap_mod_get_index(m_keymap, XKB_MOD_NAME_SHIFT);
    // Sent directly and not through m_state, which stays right because the second request returns
    // the modifiers to none. This expects that no chord is being held.
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, shift, 0, 0, 0);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    return wl_display_flush(m_display->display()) >= 0;
}

// Looks only at the first layout and the unshifted level: v, code 47, becomes X code 55 and gives
// the keysym of a small v. A key with several keysyms gives its first, and one with none gives
// XKB_KEY_NoSymbol.
quint32 WaylandVirtualKeyboard::keysymOf(quint32 key) const
{
    const xkb_keysym_t* keysyms = nullptr;
    const int count =
        xkb_keymap_key_get_syms_by_level(m_keymap, key + xkbKeycodeOffset, 0, 0, &keysyms);
    return count > 0 ? keysyms[0] : XKB_KEY_NoSymbol;
}

// For {29, 47} this sends Control down, V down, V up, Control up, so the modifier covers the whole
// stroke of V. An empty list sends no key and merely checks the connection.
bool WaylandVirtualKeyboard::pressChord(const QList<quint32>& keys)
{
    for (const quint32 key : keys) {
        sendKey(key, true);
    }
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        sendKey(*key, false);
    }
    // Also reads what the compositor sent since the last time, so that
    // nothing piles up on a connection that is otherwise never read, and
    // tells whether it is still there.
    return wl_display_roundtrip(m_display->display()) >= 0;
}
