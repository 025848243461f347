// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtWaylandSync.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

std::unique_ptr<QtWaylandSync> QtWaylandSync::start()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native != nullptr
            ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
            : nullptr;
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<QtWaylandSync> sync(new QtWaylandSync);
    sync->m_display = display;
    sync->m_queue = wl_display_create_queue(display);
    // The request goes through a wrapper so that its answer lands on our
    // queue from the start; Qt's thread may read it at any moment.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), sync->m_queue);
    sync->m_callback = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static constexpr wl_callback_listener listener{&QtWaylandSync::onDone};
    wl_callback_add_listener(sync->m_callback, &listener, sync.get());
    // Sends what Qt had buffered too, ahead of the request.
    wl_display_flush(display);
    return sync;
}

QtWaylandSync::~QtWaylandSync()
{
    if (m_callback != nullptr) {
        wl_callback_destroy(m_callback);
    }
    if (m_queue != nullptr) {
        wl_event_queue_destroy(m_queue);
    }
}

bool QtWaylandSync::isDone()
{
    if (!m_done) {
        // A flush that found the socket full left the rest buffered.
        wl_display_flush(m_display);
        wl_display_dispatch_queue_pending(m_display, m_queue);
    }
    return m_done;
}

void QtWaylandSync::onDone(void* data, wl_callback* callback, unsigned int /*time*/)
{
    auto* self = static_cast<QtWaylandSync*>(data);
    wl_callback_destroy(callback);
    self->m_callback = nullptr;
    self->m_done = true;
}
