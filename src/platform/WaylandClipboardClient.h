// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"
#include "platform/ClipboardReadLimits.h"
#include "platform/WaylandConnection.h"
#include "platform/WaylandDataControl.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;
class WaylandSelectionRead;

// The compositor's clipboard seen through the data-control protocol, on our
// own connection. Lives on a thread of its own: every call and every signal
// of it crosses threads by queued invocation, and nothing here ever blocks.
class WaylandClipboardClient final : public QObject, private DataControlDevice::Listener
{
    Q_OBJECT

public:
    // Our sources offer this type besides their content, so that the selection they
    // make is known as ours when the compositor announces it back to us.
    static const QByteArray& ownerMimeType();

    WaylandClipboardClient(std::unique_ptr<WaylandConnection> connection,
                           const ClipboardReadLimits& limits);
    ~WaylandClipboardClient() override;

    // Takes the seat's data-control device and listens to the compositor;
    // called on the client's own thread.
    void start();
    // Makes the text the clipboard's content, served by us. `writeNumber`
    // counts our writes; every later report carries it.
    void writeText(const QString& text, quint64 writeNumber);
    // Makes the picture the clipboard's content, under its own type and as
    // PNG (converted here, off the user-interface thread); `writeNumber` as
    // for writeText().
    void writeImage(const ClipboardImage& image, quint64 writeNumber);

Q_SIGNALS:
    // A selection made by another application, as read (see
    // WaylandSelectionRead::finished). `writesSeen` is the number of our
    // writes made before it; `initial` marks the content found at start.
    void selectionRead(quint64 writesSeen, bool initial, const std::optional<QString>& text,
                       const std::optional<ClipboardImage>& image);
    // The clipboard was emptied after start: its owner went away or gave it
    // up. `writesSeen` as for selectionRead().
    void selectionAbandoned(quint64 writesSeen);
    void connectionLost(const QString& reason);

private:
    void offerIntroduced(DataControlDevice::Offer offer) override;
    void offerMimeType(DataControlDevice::Offer offer, const QByteArray& mimeType) override;
    void selectionChanged(DataControlDevice::Offer offer) override;
    void primarySelectionChanged(DataControlDevice::Offer offer) override;
    void deviceFinished() override;
    void sourceSendRequested(DataControlDevice::Source source, const QByteArray& mimeType,
                             int fd) override;
    void sourceCancelled(DataControlDevice::Source source) override;

    void dispatch();
    void flush();
    void fail(const QString& reason);
    void abandonRead();
    // Offers `formats` (MIME type and bytes) as the clipboard's content.
    void write(const QList<std::pair<QByteArray, QByteArray>>& formats, quint64 writeNumber);

    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<DataControlDevice> m_device;
    ClipboardReadLimits m_limits;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    // Offers announced but not yet used, with their MIME types.
    QHash<DataControlDevice::Offer, QList<QByteArray>> m_offerTypes;
    DataControlDevice::Offer m_selection = nullptr;
    WaylandSelectionRead* m_read = nullptr;
    bool m_initialSelectionSeen = false;
    quint64 m_writesSeen = 0;
    // Our live sources and the bytes each one serves, by MIME type.
    QHash<DataControlDevice::Source, QHash<QByteArray, QByteArray>> m_sources;
};
