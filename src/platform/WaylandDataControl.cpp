// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandDataControl.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

namespace {

// The generated names of one protocol version, so that one template serves both.
struct ExtNames
{
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using Source = ext_data_control_source_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    // Upper limit for the version bound in Device's constructor; the listener tables there have to
    // cover the events up to it.
    static constexpr std::uint32_t newestVersion = 1;

    static const wl_interface* managerInterface() { return &ext_data_control_manager_v1_interface; }
    static Device* getDevice(Manager* m, wl_seat* seat)
    {
        return ext_data_control_manager_v1_get_data_device(m, seat);
    }
    static Source* createSource(Manager* m)
    {
        return ext_data_control_manager_v1_create_data_source(m);
    }
    static void destroyManager(Manager* m) { ext_data_control_manager_v1_destroy(m); }
    static void listen(Device* d, const DeviceListener* l, void* data)
    {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data)
    {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    static void listen(Source* s, const SourceListener* l, void* data)
    {
        ext_data_control_source_v1_add_listener(s, l, data);
    }
    static void destroyDevice(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void setSelection(Device* d, Source* s)
    {
        ext_data_control_device_v1_set_selection(d, s);
    }
    static void receive(Offer* o, const char* type, int fd)
    {
        ext_data_control_offer_v1_receive(o, type, fd);
    }
    static void destroyOffer(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void offer(Source* s, const char* type) { ext_data_control_source_v1_offer(s, type); }
    static void destroySource(Source* s) { ext_data_control_source_v1_destroy(s); }
};

// Has to declare the same aliases and functions as ExtNames, because Device reaches them by name
// through its template parameter. A function added to one struct and used in Device breaks the
// build of the other instantiation.
struct WlrNames
{
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using Source = zwlr_data_control_source_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    // Version 2 adds the primary selection, whose offers we then destroy.
    static constexpr std::uint32_t newestVersion = 2;

    static const wl_interface* managerInterface()
    {
        return &zwlr_data_control_manager_v1_interface;
    }
    static Device* getDevice(Manager* m, wl_seat* seat)
    {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static Source* createSource(Manager* m)
    {
        return zwlr_data_control_manager_v1_create_data_source(m);
    }
    static void destroyManager(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
    static void listen(Device* d, const DeviceListener* l, void* data)
    {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void listen(Offer* o, const OfferListener* l, void* data)
    {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    static void listen(Source* s, const SourceListener* l, void* data)
    {
        zwlr_data_control_source_v1_add_listener(s, l, data);
    }
    static void destroyDevice(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void setSelection(Device* d, Source* s)
    {
        zwlr_data_control_device_v1_set_selection(d, s);
    }
    static void receive(Offer* o, const char* type, int fd)
    {
        zwlr_data_control_offer_v1_receive(o, type, fd);
    }
    static void destroyOffer(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void offer(Source* s, const char* type) { zwlr_data_control_source_v1_offer(s, type); }
    static void destroySource(Source* s) { zwlr_data_control_source_v1_destroy(s); }
};

// Turns the opaque handles of the interface back into one protocol's types, and that protocol's C
// callbacks into Listener calls. The casts hold because a handle comes from this same
// instantiation, so handles of an ext device must not be given to a wlr one. Requests are only
// queued on the connection; whoever owns it has to flush them.
template <typename Names> class Device final : public DataControlDevice
{
public:
    Device(wl_registry* registry, const Global& global, wl_seat* seat, Listener& listener)
        : m_listener(listener)
    {
        // Binding above the announced version is a protocol error, and binding above ours could
        // bring events without a callback. For wlr, an announced 1 gives 1 and an announced 3
        // gives 2.
        const std::uint32_t version = std::min(global.version, Names::newestVersion);
        m_manager = static_cast<typename Names::Manager*>(
            wl_registry_bind(registry, global.name, Names::managerInterface(), version));
        m_device = Names::getDevice(m_manager, seat);
        // Attached before control returns to any dispatching code, as libwayland drops events for
        // an object without a listener.
        Names::listen(m_device, &deviceListener, this);
    }

    // Runs while the connection is still open, since both calls use its proxies. Offers and
    // sources are not tracked here, so the owner destroys those it still holds.
    ~Device() override
    {
        Names::destroyDevice(m_device);
        Names::destroyManager(m_manager);
    }

    // The callbacks hold this object's address as their user data, and a copy would also destroy
    // the same manager and device a second time.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // libwayland duplicates the descriptor when it queues the request, so the caller still owns
    // `fd` and has to close its copy, or a reader would not see the end of the data.
    void receive(Offer offer, const QByteArray& mimeType, int fd) override
    {
        Names::receive(static_cast<typename Names::Offer*>(offer), mimeType.constData(), fd);
    }

    void destroyOffer(Offer offer) override
    {
        Names::destroyOffer(static_cast<typename Names::Offer*>(offer));
    }

    // Every type is offered before the source is returned, because both protocols treat an offer
    // made after setSelection() as an error. The caller owns the source and releases it with
    // destroySource().
    Source createSource(const QList<QByteArray>& mimeTypes) override
    {
        typename Names::Source* source = Names::createSource(m_manager);
        Names::listen(source, &sourceListener, this);
        for (const QByteArray& type : mimeTypes) {
            Names::offer(source, type.constData());
        }
        return source;
    }

    // A null source clears the clipboard. A source can be set only once; a further write needs a
    // new one.
    void setSelection(Source source) override
    {
        Names::setSelection(m_device, static_cast<typename Names::Source*>(source));
    }

    void destroySource(Source source) override
    {
        Names::destroySource(static_cast<typename Names::Source*>(source));
    }

private:
    static Device* self(void* data) { return static_cast<Device*>(data); }

    static void onDataOffer(void* data, typename Names::Device*, typename Names::Offer* offer)
    {
        // Has to come first: the offer's MIME types arrive as the next events and would be lost
        // without a listener. Passing `data` on makes them reach this same Device.
        Names::listen(offer, &offerListener, data);
        self(data)->m_listener.offerIntroduced(offer);
    }
    // A null offer goes through unchanged and stands for an empty clipboard.
    static void onSelection(void* data, typename Names::Device*, typename Names::Offer* offer)
    {
        self(data)->m_listener.selectionChanged(offer);
    }
    static void onFinished(void* data, typename Names::Device*)
    {
        self(data)->m_listener.deviceFinished();
    }
    // Not sent by a wlr manager bound at version 1.
    static void onPrimarySelection(void* data, typename Names::Device*,
                                   typename Names::Offer* offer)
    {
        self(data)->m_listener.primarySelectionChanged(offer);
    }
    // The string belongs to libwayland and lasts only for this callback; the QByteArray copies it,
    // so the listener may keep it.
    static void onOffer(void* data, typename Names::Offer* offer, const char* mimeType)
    {
        self(data)->m_listener.offerMimeType(offer, QByteArray(mimeType));
    }
    // The descriptor is handed on open, so each path through the listener has to close it.
    static void onSend(void* data, typename Names::Source* source, const char* mimeType, int fd)
    {
        self(data)->m_listener.sourceSendRequested(source, QByteArray(mimeType), fd);
    }
    // The source stays allocated after this event until the listener calls destroySource().
    static void onCancelled(void* data, typename Names::Source* source)
    {
        self(data)->m_listener.sourceCancelled(source);
    }

    // The order is that of the generated struct's fields. Three of these callbacks share one
    // signature, so swapping them would compile and deliver events to the wrong method. libwayland
    // keeps the pointer to the table and does not copy it, hence the static storage.
    static constexpr typename Names::DeviceListener deviceListener{
        &onDataOffer, &onSelection, &onFinished, &onPrimarySelection};
    static constexpr typename Names::OfferListener offerListener{&onOffer};
    static constexpr typename Names::SourceListener sourceListener{&onSend, &onCancelled};

    // Not owned; it has to outlive the dispatching of this device's events.
    Listener& m_listener;
    typename Names::Manager* m_manager = nullptr;
    typename Names::Device* m_device = nullptr;
};

} // namespace

// Compares the whole name with each manager interface, so "wl_seat", for one, gives nullopt.
// `name` must not be null.
std::optional<DataControlDevice::Protocol> DataControlDevice::protocolOf(const char* name)
{
    for (const Protocol protocol : {Protocol::ext, Protocol::wlr}) {
        if (std::strcmp(name, interfaceName(protocol)) == 0) {
            return protocol;
        }
    }
    return std::nullopt;
}

const char* DataControlDevice::interfaceName(Protocol protocol)
{
    return protocol == Protocol::ext ? ext_data_control_manager_v1_interface.name
                                     : zwlr_data_control_manager_v1_interface.name;
}

// `global` has to come from this same registry, and its protocol has to match the announced
// interface, since the bind sends both the number and the interface name.
std::unique_ptr<DataControlDevice> DataControlDevice::create(wl_registry* registry,
                                                             const Global& global, wl_seat* seat,
                                                             Listener& listener)
{
    if (global.protocol == Protocol::ext) {
        return std::make_unique<Device<ExtNames>>(registry, global, seat, listener);
    }
    return std::make_unique<Device<WlrNames>>(registry, global, seat, listener);
}
