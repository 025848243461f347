// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandConnection.h"

// Opens the display connection, picks one data-control global from the list it gathered and hands
// both out as one object. The two public entry points share the private overload, which raises the
// caller's Reach after each stage that succeeds. One returns the connection or the error text; the
// other keeps just the stage reached, and its connection closes again at once.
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
    auto opened = WaylandDisplay::open();
    if (const QString* error = std::get_if<QString>(&opened)) {
        return *error;
    }
    std::unique_ptr<WaylandConnection> connection(
        new WaylandConnection(std::move(std::get<std::unique_ptr<WaylandDisplay>>(opened))));
    // Raised before the checks below, so that a missing global or seat still reports compositor
    // and not nothing.
    reached = Reach::compositor;
    for (const WaylandDisplay::Global& global : connection->m_display->globals()) {
        const std::optional<DataControlDevice::Protocol> protocol =
            DataControlDevice::protocolOf(global.interface.constData());
        // The standard protocol wins over the wlroots one, whatever the order.
        if (protocol &&
            (!connection->m_dataControl || *protocol == DataControlDevice::Protocol::ext)) {
            connection->m_dataControl =
                DataControlDevice::Global{*protocol, global.name, global.version};
        }
    }
    if (!connection->m_dataControl) {
        return QStringLiteral("the compositor offers neither %1 nor %2")
            .arg(QString::fromLatin1(
                     DataControlDevice::interfaceName(DataControlDevice::Protocol::ext)),
                 QString::fromLatin1(
                     DataControlDevice::interfaceName(DataControlDevice::Protocol::wlr)));
    }
    if (connection->seat() == nullptr) {
        return QStringLiteral("the compositor announces no seat");
    }
    reached = Reach::dataControl;
    return connection;
}
