// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Pasteboard.h"
#include "platform/ClipboardReadLimits.h"

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <variant>

class WaylandClipboardClient;
class WaylandConnection;

// The clipboard of a Wayland compositor that offers a data-control protocol,
// behind the store's Pasteboard: unlike QClipboard there, it sees every copy,
// not only those made while one of our windows has the focus. The compositor
// is spoken to on a thread of its own; this object, on the user-interface
// thread, only keeps what that thread last reported, so no call here waits.
class WaylandPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // Connects to the compositor WAYLAND_DISPLAY names. The text says why the
    // clipboard cannot be reached this way.
    static std::variant<std::unique_ptr<WaylandPasteboard>, QString>
    open(const ClipboardReadLimits& limits = {});

    ~WaylandPasteboard() override;

    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override { return m_text; }
    void clearAndWriteText(const QString& text) override;
    std::optional<ClipboardImage> image() const override { return m_image; }
    void clearAndWriteImage(const ClipboardImage& image) override;
    bool setChangeListener(std::function<void()> listener) override;
    bool setAbandonListener(std::function<void()> listener) override;

    // The data-control protocol spoken, by its manager's interface name.
    QString protocolName() const { return m_protocolName; }

Q_SIGNALS:
    // After each change made by another application, once its content is read.
    void changed();
    // The compositor ended our connection; the clipboard is not seen any more.
    void connectionLost(const QString& reason);

private:
    WaylandPasteboard(std::unique_ptr<WaylandConnection> connection,
                      const ClipboardReadLimits& limits);

    void onSelectionRead(quint64 writesSeen, bool initial, const std::optional<QString>& text,
                         const std::optional<ClipboardImage>& image);
    void onSelectionAbandoned(quint64 writesSeen);

    QString m_protocolName;
    QThread m_thread;
    WaylandClipboardClient* m_client;
    long long m_changeCount = 0;
    std::optional<QString> m_text;
    std::optional<ClipboardImage> m_image;
    quint64 m_writesRequested = 0;
    std::function<void()> m_changeListener;
    std::function<void()> m_abandonListener;
};
