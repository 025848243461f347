// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandDisplay.h"

#include <cstring>
#include <wayland-client.h>

// Connects, then gathers the compositor's globals in one blocking round trip, during which
// onGlobal() fills the list and binds the first seat. The registry keeps the object's address as
// callback data, which stays valid because the object lives on the heap while its unique_ptr
// moves. Later globals are still appended whenever the owner dispatches events.
std::variant<std::unique_ptr<WaylandDisplay>, QString> WaylandDisplay::open()
{
    std::unique_ptr<WaylandDisplay> display(new WaylandDisplay);
    display->m_display = wl_display_connect(nullptr);
    if (display->m_display == nullptr) {
        return QStringLiteral("cannot connect to the Wayland compositor");
    }
    static constexpr wl_registry_listener listener{&WaylandDisplay::onGlobal,
                                                   &WaylandDisplay::onGlobalRemove};
    display->m_registry = wl_display_get_registry(display->m_display);
    wl_registry_add_listener(display->m_registry, &listener, display.get());
    if (wl_display_roundtrip(display->m_display) < 0) {
        return QStringLiteral("the Wayland compositor closed the connection");
    }
    return display;
}

WaylandDisplay::~WaylandDisplay()
{
    // The null checks serve an open() that failed halfway. Proxies go before the disconnect, which
    // frees the display they use.
    if (m_seat != nullptr) {
        wl_seat_destroy(m_seat);
    }
    if (m_registry != nullptr) {
        wl_registry_destroy(m_registry);
    }
    if (m_display != nullptr) {
        wl_display_disconnect(m_display);
    }
}

void WaylandDisplay::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version)
{
    auto* self = static_cast<WaylandDisplay*>(data);
    self->m_globals.append({name, QByteArray(interface), version});
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->m_seat == nullptr) {
        self->m_seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

// Ignored, so globals() can still list a global that was withdrawn.
void WaylandDisplay::onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
