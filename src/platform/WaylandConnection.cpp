// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandConnection.h"

#include <cstring>
#include <wayland-client.h>

std::variant<std::unique_ptr<WaylandConnection>, QString> WaylandConnection::open()
{
    Reach reached = Reach::nothing;
    return open(reached);
}

WaylandConnection::Reach WaylandConnection::reach()
{
    Reach reached = Reach::nothing;
    open(reached);
    return reached;
}

std::variant<std::unique_ptr<WaylandConnection>, QString> WaylandConnection::open(Reach& reached)
{
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
    connection->m_display = wl_display_connect(nullptr);
    if (connection->m_display == nullptr) {
        return QStringLiteral("cannot connect to the Wayland compositor");
    }
    static constexpr wl_registry_listener listener{&WaylandConnection::onGlobal,
                                                   &WaylandConnection::onGlobalRemove};
    connection->m_registry = wl_display_get_registry(connection->m_display);
    wl_registry_add_listener(connection->m_registry, &listener, connection.get());
    if (wl_display_roundtrip(connection->m_display) < 0) {
        return QStringLiteral("the Wayland compositor closed the connection");
    }
    reached = Reach::compositor;
    if (!connection->m_dataControl) {
        return QStringLiteral("the compositor offers neither %1 nor %2")
            .arg(QString::fromLatin1(
                     DataControlDevice::interfaceName(DataControlDevice::Protocol::ext)),
                 QString::fromLatin1(
                     DataControlDevice::interfaceName(DataControlDevice::Protocol::wlr)));
    }
    if (connection->m_seat == nullptr) {
        return QStringLiteral("the compositor announces no seat");
    }
    reached = Reach::dataControl;
    return connection;
}

WaylandConnection::~WaylandConnection()
{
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

void WaylandConnection::onGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version)
{
    auto* self = static_cast<WaylandConnection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        if (self->m_seat == nullptr) {
            self->m_seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        }
        return;
    }
    const std::optional<DataControlDevice::Protocol> protocol =
        DataControlDevice::protocolOf(interface);
    if (!protocol) {
        return;
    }
    // The standard protocol wins over the wlroots one, whatever the order.
    if (!self->m_dataControl || *protocol == DataControlDevice::Protocol::ext) {
        self->m_dataControl = DataControlDevice::Global{*protocol, name, version};
    }
}

void WaylandConnection::onGlobalRemove(void*, wl_registry*, uint32_t) {}
