// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WaylandDisplay.h"

#include <QList>
#include <QString>
#include <memory>
#include <variant>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A keyboard of our own on the compositor's seat (zwp_virtual_keyboard_v1,
// offered by the wlroots compositors), on our own connection: its keys go to
// whatever surface has the keyboard focus, native or XWayland. It carries a
// US keymap, so that its key codes mean the same on every layout.
class WaylandVirtualKeyboard
{
public:
    // Linux input key codes (linux/input-event-codes.h).
    static constexpr quint32 leftControl = 29;
    static constexpr quint32 leftShift = 42;
    static constexpr quint32 v = 47;
    static constexpr quint32 insert = 110;

    // The text says why there is none: no compositor, no such protocol, no keymap.
    static std::variant<std::unique_ptr<WaylandVirtualKeyboard>, QString> open();

    ~WaylandVirtualKeyboard();
    WaylandVirtualKeyboard(const WaylandVirtualKeyboard&) = delete;
    WaylandVirtualKeyboard& operator=(const WaylandVirtualKeyboard&) = delete;

    // Presses the keys in order and releases them in the reverse order, with
    // the modifier state that they make. They go where the keyboard focus is
    // when the compositor handles them: this connection is not ordered
    // against any other, Qt's included. False when the compositor is gone.
    bool pressChord(const QList<quint32>& keys);

    // Makes this the seat's keyboard without pressing a key (Shift is held
    // and let go as a modifier state only), so that the compositor hands its
    // keymap to the window that has the keyboard focus, or gets it next.
    // XWayland reads keys that arrive right behind a new keymap with the
    // keymap it had before. False when the compositor is gone.
    bool announceKeymap();
    // The keysym of a key code at the first level of this keyboard's keymap.
    quint32 keysymOf(quint32 key) const;

private:
    explicit WaylandVirtualKeyboard(std::unique_ptr<WaylandDisplay> display)
        : m_display(std::move(display))
    {
    }

    bool uploadKeymap();
    void sendKey(quint32 key, bool press);

    std::unique_ptr<WaylandDisplay> m_display;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};
