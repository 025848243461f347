// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandClipboardClient.h"

#include "platform/ClipboardImageDecoder.h"
#include "platform/PipeWriter.h"
#include "platform/WaylandSelectionRead.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#include <wayland-client.h>

// Follows the clipboard through a Wayland data-control device and serves our own writes to other
// applications. An offer is introduced, gathers its MIME types and then becomes the selection,
// whose content a WaylandSelectionRead fetches and selectionRead reports with the number of our
// latest write. Our writes carry an extra owner type, so the selection they cause is recognized
// and not read back. start() has to run first, as it creates the device and the socket notifiers
// behind dispatch() and flush(); until then a write only leaves its number.
const QByteArray& WaylandClipboardClient::ownerMimeType()
{
    static const QByteArray type = QByteArrayLiteral("application/x-wrenfold-owner");
    return type;
}

WaylandClipboardClient::WaylandClipboardClient(std::unique_ptr<WaylandConnection> connection,
                                               const ClipboardReadLimits& limits)
    : m_connection(std::move(connection)), m_limits(limits)
{
}

WaylandClipboardClient::~WaylandClipboardClient()
{
    // The read holds a reference to the device, so it goes first. The connection is a member and
    // outlives this body, so the device can still be used for the destroy calls below.
    delete m_read;
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_device) {
        for (const DataControlDevice::Offer offer : m_offerTypes.keys()) {
            m_device->destroyOffer(offer);
        }
        // selectionChanged() took the current offer out of m_offerTypes, so the loop above has not
        // destroyed it already.
        if (m_selection != nullptr) {
            m_device->destroyOffer(m_selection);
        }
        for (const DataControlDevice::Source source : m_sources.keys()) {
            m_device->destroySource(source);
        }
        m_device.reset();
    }
}

void WaylandClipboardClient::start()
{
    // A reader that closes its pipe while we serve our text must cost us an
    // EPIPE, not the process: the signal is held on this thread alone.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    m_device = DataControlDevice::create(m_connection->registry(), m_connection->dataControl(),
                                         m_connection->seat(), *this);
    const int fd = wl_display_get_fd(m_connection->display());
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &WaylandClipboardClient::dispatch);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // A socket is writable nearly all the time; left enabled, this notifier would keep waking the
    // event loop. flush() enables it only while output is stuck.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &WaylandClipboardClient::flush);
    flush();
    // Events already queued in the client library would not make the socket readable again, so
    // they are handled now rather than at the next activation.
    dispatch();
}

void WaylandClipboardClient::writeText(const QString& text, quint64 writeNumber)
{
    const QByteArray utf8 = text.toUtf8();
    QList<std::pair<QByteArray, QByteArray>> formats;
    for (const QByteArray& type : WaylandSelectionRead::textMimeTypes()) {
        formats.append({type, utf8});
    }
    write(formats, writeNumber);
}

void WaylandClipboardClient::writeImage(const ClipboardImage& image, quint64 writeNumber)
{
    const QByteArray type = image.mimeType.toLatin1();
    QList<std::pair<QByteArray, QByteArray>> formats{{type, image.data}};
    const QByteArray& png = ClipboardImageDecoder::pngMimeType();
    // A JPEG, for example, is offered as image/jpeg and image/png; if the conversion fails, only
    // the original type is offered. Without a device write() would discard the result, so the
    // conversion is not made.
    if (type != png && m_device) {
        if (const QByteArray converted = ClipboardImageDecoder::toPng(image);
            !converted.isEmpty()) {
            formats.append({png, converted});
        }
    }
    write(formats, writeNumber);
}

void WaylandClipboardClient::write(const QList<std::pair<QByteArray, QByteArray>>& formats,
                                   quint64 writeNumber)
{
    // Recorded even without a device, so that later reports carry the right number.
    m_writesSeen = writeNumber;
    if (!m_device) {
        return;
    }
    // A read still running concerns content older than this write, yet would be reported with the
    // new number.
    abandonRead();
    // The owner type is offered but not entered in `served`: it only marks the selection as ours
    // and has no bytes to give.
    QList<QByteArray> types{ownerMimeType()};
    QHash<QByteArray, QByteArray> served;
    for (const auto& [type, bytes] : formats) {
        types.append(type);
        served.insert(type, bytes);
    }
    const DataControlDevice::Source source = m_device->createSource(types);
    m_sources.insert(source, served);
    m_device->setSelection(source);
    flush();
}

void WaylandClipboardClient::offerIntroduced(DataControlDevice::Offer offer)
{
    m_offerTypes.insert(offer, {});
}

void WaylandClipboardClient::offerMimeType(DataControlDevice::Offer offer,
                                           const QByteArray& mimeType)
{
    // Types are kept only for offers still waiting for their role; one already taken or removed
    // does not get a new entry.
    const auto found = m_offerTypes.find(offer);
    if (found != m_offerTypes.end()) {
        found->append(mimeType);
    }
}

void WaylandClipboardClient::selectionChanged(DataControlDevice::Offer offer)
{
    // The running read uses the old offer, so it has to stop before that offer is destroyed.
    abandonRead();
    if (m_selection != nullptr) {
        m_device->destroyOffer(m_selection);
    }
    m_selection = offer;
    // take() moves the offer out of the waiting table, leaving m_selection as its one record. For
    // a null offer the list is empty.
    const QList<QByteArray> types = m_offerTypes.take(offer);
    const bool initial = !m_initialSelectionSeen;
    m_initialSelectionSeen = true;

    if (types.contains(ownerMimeType())) {
        return;
    }
    if (offer == nullptr) {
        // An empty clipboard at the first event is a starting state, reported as a read without
        // content; later it means that the content went away with nothing in its place.
        if (initial) {
            Q_EMIT selectionRead(m_writesSeen, initial, std::nullopt, std::nullopt);
        } else {
            Q_EMIT selectionAbandoned(m_writesSeen);
        }
        return;
    }
    m_read = new WaylandSelectionRead(
        *m_device, offer, types, m_limits, [this] { flush(); }, this);
    connect(m_read, &WaylandSelectionRead::finished, this,
            [this, initial](const std::optional<QString>& text,
                            const std::optional<ClipboardImage>& image) {
                // Cleared before the signal, so a listener that writes in response finds no read
                // in progress. m_writesSeen is still the number from when the read began, since a
                // write in between would have dropped the read.
                abandonRead();
                Q_EMIT selectionRead(m_writesSeen, initial, text, image);
            });
}

void WaylandClipboardClient::primarySelectionChanged(DataControlDevice::Offer offer)
{
    // Only the clipboard is recorded, never the primary selection.
    if (offer != nullptr) {
        // Removed from the table as well, or the destructor would destroy the offer a second time.
        m_offerTypes.remove(offer);
        m_device->destroyOffer(offer);
    }
}

void WaylandClipboardClient::deviceFinished()
{
    fail(QStringLiteral("the compositor withdrew the data-control device"));
}

void WaylandClipboardClient::sourceSendRequested(DataControlDevice::Source source,
                                                 const QByteArray& mimeType, int fd)
{
    const auto found = m_sources.constFind(source);
    // Closing the pipe at once gives the requester an end of file instead of a wait for bytes that
    // never come.
    if (found == m_sources.cend() || !found->contains(mimeType)) {
        ::close(fd);
        return;
    }
    new PipeWriter(fd, found->value(mimeType), m_limits.stallTimeout, this);
}

void WaylandClipboardClient::sourceCancelled(DataControlDevice::Source source)
{
    // Sources stay in the table until cancelled, so an older one can still answer requests after a
    // newer write.
    m_sources.remove(source);
    m_device->destroySource(source);
}

void WaylandClipboardClient::dispatch()
{
    wl_display* display = m_connection->display();
    // Preparing fails while events are queued, so those are dispatched first. Once it succeeds,
    // the read below must follow, as other threads reading this display wait for it.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            fail(QStringLiteral("the connection to the compositor failed"));
            return;
        }
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
        fail(QStringLiteral("the connection to the compositor was lost"));
        return;
    }
    flush();
}

void WaylandClipboardClient::flush()
{
    // Nothing is sent before start() or after fail(); the disabled read notifier marks the failed
    // state and keeps the write notifier from being enabled again.
    if (m_readNotifier == nullptr || !m_readNotifier->isEnabled()) {
        return;
    }
    // EAGAIN means the socket is full: the write notifier calls back here when there is room, and
    // goes off again once a flush is no longer blocked.
    const bool blocked = wl_display_flush(m_connection->display()) < 0 && errno == EAGAIN;
    m_writeNotifier->setEnabled(blocked);
}

void WaylandClipboardClient::fail(const QString& reason)
{
    abandonRead();
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    Q_EMIT connectionLost(reason);
}

void WaylandClipboardClient::abandonRead()
{
    if (m_read != nullptr) {
        // Its pipe closes with it; deleted later, as this may run inside its signal.
        m_read->disconnect(this);
        m_read->deleteLater();
        m_read = nullptr;
    }
}
