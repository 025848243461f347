// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WaylandDataControl.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct wl_display;
struct wl_registry;
struct wl_seat;

// Our own connection to the compositor (not Qt's), with the first seat and the
// best data-control global it announced: ext-data-control-v1 before
// zwlr-data-control-unstable-v1.
class WaylandConnection
{
public:
    // Connects to the compositor that WAYLAND_DISPLAY names and waits for its
    // globals. The text says why no connection with a data-control global could be made.
    static std::variant<std::unique_ptr<WaylandConnection>, QString> open();

    // How far a connection to the compositor gets.
    enum class Reach
    {
        nothing,    // no compositor answers
        compositor, // one answers, without a data-control global or a seat
        dataControl,
    };
    static Reach reach();

    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return m_display; }
    wl_registry* registry() const { return m_registry; }
    wl_seat* seat() const { return m_seat; }
    const DataControlDevice::Global& dataControl() const { return *m_dataControl; }

private:
    WaylandConnection() = default;

    static std::variant<std::unique_ptr<WaylandConnection>, QString> open(Reach& reached);

    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    std::optional<DataControlDevice::Global> m_dataControl;
};
