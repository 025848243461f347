// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandPasteboard.h"

#include "platform/WaylandClipboardClient.h"
#include "platform/WaylandConnection.h"

std::variant<std::unique_ptr<WaylandPasteboard>, QString>
WaylandPasteboard::open(const ClipboardReadLimits& limits)
{
    auto opened = WaylandConnection::open();
    if (auto* failure = std::get_if<QString>(&opened)) {
        return *failure;
    }
    return std::unique_ptr<WaylandPasteboard>(new WaylandPasteboard(
        std::move(std::get<std::unique_ptr<WaylandConnection>>(opened)), limits));
}

WaylandPasteboard::WaylandPasteboard(std::unique_ptr<WaylandConnection> connection,
                                     const ClipboardReadLimits& limits)
    : m_protocolName(QString::fromLatin1(
          DataControlDevice::interfaceName(connection->dataControl().protocol))),
      m_client(new WaylandClipboardClient(std::move(connection), limits))
{
    m_thread.setObjectName(QStringLiteral("Wayland clipboard"));
    m_client->moveToThread(&m_thread);
    connect(m_client, &WaylandClipboardClient::selectionRead, this,
            &WaylandPasteboard::onSelectionRead);
    connect(m_client, &WaylandClipboardClient::selectionAbandoned, this,
            &WaylandPasteboard::onSelectionAbandoned);
    connect(m_client, &WaylandClipboardClient::connectionLost, this,
            &WaylandPasteboard::connectionLost);
    m_thread.start();
    QMetaObject::invokeMethod(m_client, &WaylandClipboardClient::start);
}

WaylandPasteboard::~WaylandPasteboard()
{
    // Deleted on its own thread, where its socket notifiers live; that thread
    // never blocks, so the wait is short.
    QMetaObject::invokeMethod(
        m_client, [client = m_client] { delete client; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void WaylandPasteboard::clearAndWriteText(const QString& text)
{
    // Counted now: the compositor announces our selection later, and the
    // store must already see the count of its own write when this returns.
    ++m_changeCount;
    m_text = text;
    m_image.reset();
    const quint64 writeNumber = ++m_writesRequested;
    QMetaObject::invokeMethod(
        m_client, [client = m_client, text, writeNumber] { client->writeText(text, writeNumber); });
}

void WaylandPasteboard::clearAndWriteImage(const ClipboardImage& image)
{
    // Counted now, as a text write is.
    ++m_changeCount;
    m_text.reset();
    m_image = image;
    const quint64 writeNumber = ++m_writesRequested;
    QMetaObject::invokeMethod(m_client, [client = m_client, image, writeNumber] {
        client->writeImage(image, writeNumber);
    });
}

void WaylandPasteboard::onSelectionRead(quint64 writesSeen, bool initial,
                                        const std::optional<QString>& text,
                                        const std::optional<ClipboardImage>& image)
{
    // A read that began before our latest write reports a clipboard that no
    // longer exists.
    if (writesSeen < m_writesRequested) {
        return;
    }
    m_text = text;
    m_image = image;
    if (initial) {
        return;
    }
    ++m_changeCount;
    Q_EMIT changed();
    if (m_changeListener) {
        m_changeListener();
    }
}

bool WaylandPasteboard::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    return true;
}

bool WaylandPasteboard::setAbandonListener(std::function<void()> listener)
{
    m_abandonListener = std::move(listener);
    return true;
}

void WaylandPasteboard::onSelectionAbandoned(quint64 writesSeen)
{
    // A write of ours is on its way and fills the clipboard again.
    if (writesSeen < m_writesRequested) {
        return;
    }
    // The content read last stays readable while the listener runs, so that a
    // copy not taken yet can still be; the emptying itself changes nothing
    // that was copied, so the count stays.
    const quint64 writesBefore = m_writesRequested;
    if (m_abandonListener) {
        m_abandonListener();
    }
    if (m_writesRequested == writesBefore) {
        m_text.reset();
        m_image.reset();
    }
}
