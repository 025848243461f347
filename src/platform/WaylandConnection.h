// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WaylandDataControl.h"
#include "platform/WaylandDisplay.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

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

    wl_display* display() const { return m_display->display(); }
    wl_registry* registry() const { return m_display->registry(); }
    wl_seat* seat() const { return m_display->seat(); }
    const DataControlDevice::Global& dataControl() const { return *m_dataControl; }

private:
    explicit WaylandConnection(std::unique_ptr<WaylandDisplay> display)
        : m_display(std::move(display))
    {
    }

    static std::variant<std::unique_ptr<WaylandConnection>, QString> open(Reach& reached);

    std::unique_ptr<WaylandDisplay> m_display;
    std::optional<DataControlDevice::Global> m_dataControl;
};
