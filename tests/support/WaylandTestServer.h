// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;
struct wl_display;
struct wl_resource;

// A Wayland compositor reduced to the clipboard: one seat and one data-control
// manager, of the one protocol version it is built for, and nothing else (no
// outputs, no surfaces). It runs on the thread that creates it, driven by that
// thread's event loop; WaylandTestCompositor gives it a thread of its own. The
// test plays the other applications: it sets selections and reads back the
// selection a client set.
class WaylandTestServer final : public QObject
{
    Q_OBJECT

public:
    enum class Protocol
    {
        ext,
        wlr,
        // A seat and no data-control, as GNOME's Mutter offers.
        none
    };

    // How a selection the test sets hands out its bytes when a client asks.
    enum class Delivery
    {
        whole,
        // One byte every `trickleInterval`.
        trickle,
        // Keeps the pipe open and never writes.
        never
    };

    struct Selection
    {
        // MIME types in the order offered, each with its bytes.
        QList<std::pair<QByteArray, QByteArray>> formats;
        Delivery delivery = Delivery::whole;
        std::chrono::milliseconds trickleInterval{50};
        // The one type handed out as `delivery` says; the others come whole.
        // Empty: every type.
        QByteArray slowType;
    };

    explicit WaylandTestServer(Protocol protocol, QObject* parent = nullptr);
    ~WaylandTestServer() override;

    WaylandTestServer(const WaylandTestServer&) = delete;
    WaylandTestServer& operator=(const WaylandTestServer&) = delete;

    // What WAYLAND_DISPLAY must hold for a client to reach this compositor;
    // empty when the socket could not be set up.
    QByteArray displayName() const { return m_displayName; }
    // Data-control devices clients hold now.
    int deviceCount() const;

    // Another application copied: every device is told of the new selection.
    void setSelection(const Selection& selection);
    // The selection's source went away, as when the application that copied
    // quits: every device is told that the clipboard is empty.
    void clearSelection();

    // The MIME types of the selection a client set; empty when the selection
    // is not a client's.
    QList<QByteArray> clientSelectionTypes() const;
    // What the client that owns the selection sends for `mimeType`, as another
    // application pasting would read it; nothing when no client owns the
    // selection or it does not finish sending within a few seconds.
    std::optional<QByteArray> readClientSelection(const QByteArray& mimeType);

private:
    struct State;

    void dispatch();

    QTemporaryDir m_folder;
    QByteArray m_displayName;
    wl_display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<State> m_state;
};
