// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

struct wl_display;
struct wl_registry;
struct wl_seat;

// Our own connection to the compositor (not Qt's): its registry, the globals
// it announced, and the first seat, bound. Released in the reverse order when
// it ends, so that an owner's objects bound from the registry go first.
class WaylandDisplay
{
public:
    struct Global
    {
        std::uint32_t name;
        QByteArray interface;
        std::uint32_t version;
    };

    // Connects to the compositor that WAYLAND_DISPLAY names and waits for its
    // globals. The text says why there is no connection.
    static std::variant<std::unique_ptr<WaylandDisplay>, QString> open();

    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    wl_display* display() const { return m_display; }
    wl_registry* registry() const { return m_registry; }
    // Null when the compositor announced none.
    wl_seat* seat() const { return m_seat; }
    // In the order announced, later ones included.
    const QList<Global>& globals() const { return m_globals; }

private:
    WaylandDisplay() = default;

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    QList<Global> m_globals;
};
