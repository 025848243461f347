// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaylandTestServer.h"

#include <QThread>
#include <type_traits>

// The test compositor (WaylandTestServer) on a thread of its own, so that a
// client connecting from the test's thread is answered while it waits. Each
// call here waits for the compositor to carry it out.
class WaylandTestCompositor final
{
public:
    using Protocol = WaylandTestServer::Protocol;
    using Delivery = WaylandTestServer::Delivery;
    using Selection = WaylandTestServer::Selection;

    explicit WaylandTestCompositor(Protocol protocol);
    ~WaylandTestCompositor();

    WaylandTestCompositor(const WaylandTestCompositor&) = delete;
    WaylandTestCompositor& operator=(const WaylandTestCompositor&) = delete;

    // What WAYLAND_DISPLAY must hold; empty when the socket could not be set up.
    QByteArray displayName() const;
    int deviceCount() const;
    void setSelection(const Selection& selection);
    void clearSelection();
    QList<QByteArray> clientSelectionTypes() const;
    std::optional<QByteArray> readClientSelection(const QByteArray& mimeType);

private:
    template <typename Call> auto onServer(Call call) const
    {
        if constexpr (std::is_void_v<decltype(call())>) {
            QMetaObject::invokeMethod(&m_context, call, Qt::BlockingQueuedConnection);
        } else {
            decltype(call()) result{};
            QMetaObject::invokeMethod(
                &m_context, [&] { result = call(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    QThread m_thread;
    // Lives on the compositor's thread: the calls are carried out there.
    mutable QObject m_context;
    WaylandTestServer* m_server = nullptr;
};
