// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <memory>
#include <optional>

struct wl_registry;
struct wl_seat;

// One seat's data-control device, whichever of the two protocol versions the
// compositor offers (ext-data-control-v1 or zwlr-data-control-unstable-v1:
// the same messages under two names). Offers and sources are opaque handles.
class DataControlDevice
{
public:
    using Offer = void*;
    using Source = void*;

    enum class Protocol
    {
        ext,
        wlr
    };

    // A data-control global the registry announced.
    struct Global
    {
        Protocol protocol;
        std::uint32_t name;
        std::uint32_t version;
    };

    class Listener
    {
    public:
        // A new offer; its MIME types follow, then the event that uses it.
        virtual void offerIntroduced(Offer offer) = 0;
        virtual void offerMimeType(Offer offer, const QByteArray& mimeType) = 0;
        // The clipboard's new content; a null offer means it is empty.
        virtual void selectionChanged(Offer offer) = 0;
        virtual void primarySelectionChanged(Offer offer) = 0;
        virtual void deviceFinished() = 0;
        // Another client asks for our data; the file descriptor is ours to close.
        virtual void sourceSendRequested(Source source, const QByteArray& mimeType, int fd) = 0;
        virtual void sourceCancelled(Source source) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~DataControlDevice() = default;

    // The global's protocol when the interface name is a data-control manager.
    static std::optional<Protocol> protocolOf(const char* interfaceName);
    static const char* interfaceName(Protocol protocol);

    // Binds the manager announced as `global` and takes the seat's device.
    static std::unique_ptr<DataControlDevice> create(wl_registry* registry, const Global& global,
                                                     wl_seat* seat, Listener& listener);

    virtual void receive(Offer offer, const QByteArray& mimeType, int fd) = 0;
    virtual void destroyOffer(Offer offer) = 0;
    virtual Source createSource(const QList<QByteArray>& mimeTypes) = 0;
    virtual void setSelection(Source source) = 0;
    virtual void destroySource(Source source) = 0;
};
