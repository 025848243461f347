// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandTestServer.h"

#include "PipeFeeder.h"
#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace {

// What the selection is now: a source of the test's, or a client's source.
struct SelectionSource
{
    QList<QByteArray> types;
    // Set exactly when clientSource is null; receive() relies on this.
    std::optional<WaylandTestServer::Selection> testSource;
    // Borrowed from libwayland; forgetSource() drops the selection when this resource is
    // destroyed.
    wl_resource* clientSource = nullptr;
};

// The generated names of one protocol version; both carry the same requests
// and events in the same order.
struct ExtNames
{
    using ManagerRequests = struct ext_data_control_manager_v1_interface;
    using DeviceRequests = struct ext_data_control_device_v1_interface;
    using SourceRequests = struct ext_data_control_source_v1_interface;
    using OfferRequests = struct ext_data_control_offer_v1_interface;
    static constexpr int version = 1;
    // The same identifier names a struct of requests and a wl_interface object. Without `struct`
    // in front it means the object.
    static const wl_interface* manager() { return &ext_data_control_manager_v1_interface; }
    static const wl_interface* device() { return &ext_data_control_device_v1_interface; }
    static const wl_interface* source() { return &ext_data_control_source_v1_interface; }
    static const wl_interface* offer() { return &ext_data_control_offer_v1_interface; }
};

struct WlrNames
{
    using ManagerRequests = struct zwlr_data_control_manager_v1_interface;
    using DeviceRequests = struct zwlr_data_control_device_v1_interface;
    using SourceRequests = struct zwlr_data_control_source_v1_interface;
    using OfferRequests = struct zwlr_data_control_offer_v1_interface;
    static constexpr int version = 2;
    static const wl_interface* manager() { return &zwlr_data_control_manager_v1_interface; }
    static const wl_interface* device() { return &zwlr_data_control_device_v1_interface; }
    static const wl_interface* source() { return &zwlr_data_control_source_v1_interface; }
    static const wl_interface* offer() { return &zwlr_data_control_offer_v1_interface; }
};

// Event numbers, shared by both versions.
enum DeviceEvent : std::uint32_t
{
    // Events are posted by their position in the protocol, so the same code serves both sets of
    // generated names.
    dataOfferEvent = 0,
    selectionEvent = 1,
};
enum SourceEvent : std::uint32_t
{
    sendEvent = 0,
    cancelledEvent = 1,
};
constexpr std::uint32_t offerEvent = 0;

// Destroying the resource runs its destroy callback, so a client's request and its disconnection
// share one cleanup path.
void destroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

} // namespace

// The protocol handlers and what they share. libwayland calls plain functions, so the handlers are
// static and find their state through the resource's user data: managers and devices carry the
// State itself, sources and offers a heap-allocated pair that starts with it.
struct WaylandTestServer::State
{
    WaylandTestServer& owner;
    const wl_interface* managerInterface = nullptr;
    const wl_interface* deviceInterface = nullptr;
    const wl_interface* sourceInterface = nullptr;
    const wl_interface* offerInterface = nullptr;
    // Untyped because the request structs differ between the protocols; libwayland takes them as
    // void pointers.
    const void* managerRequests = nullptr;
    const void* deviceRequests = nullptr;
    const void* sourceRequests = nullptr;
    const void* offerRequests = nullptr;
    // Borrowed: getDevice() adds each device and forgetDevice() removes it before its memory goes.
    std::vector<wl_resource*> devices;
    // Offers hold only weak references to this, so replacing it makes all earlier offers stale.
    std::shared_ptr<SelectionSource> selection;
    // Set during destruction, so that sources dying with their clients no longer announce an empty
    // clipboard.
    bool closing = false;

    explicit State(WaylandTestServer& compositor) : owner(compositor) {}

    // Valid for managers and devices only; sources and offers need sourceData() and offerData().
    static State* of(wl_resource* resource)
    {
        return static_cast<State*>(wl_resource_get_user_data(resource));
    }

    // Fills the pointers above from one set of names; must run before a manager can be bound.
    template <typename Names> void useProtocol()
    {
        // The tables are static because libwayland keeps their addresses. Entries stand in the
        // order of the protocol's requests, which is how a request finds its handler.
        static constexpr
            typename Names::ManagerRequests manager{&createSource, &getDevice, &destroyResource};
        static constexpr typename Names::DeviceRequests device{&setSelection, &destroyResource,
                                                               &setPrimarySelection};
        static constexpr typename Names::SourceRequests source{&offerType, &destroyResource};
        static constexpr typename Names::OfferRequests offer{&receive, &destroyResource};
        managerInterface = Names::manager();
        deviceInterface = Names::device();
        sourceInterface = Names::source();
        offerInterface = Names::offer();
        managerRequests = &manager;
        deviceRequests = &device;
        sourceRequests = &source;
        offerRequests = &offer;
    }

    // -- the seat and the manager ---------------------------------------------

    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        static constexpr struct wl_seat_interface requests
        {
            &ignoreInputDevice, &ignoreInputDevice, &ignoreInputDevice, &destroyResource
        };
        wl_resource* seat = wl_resource_create(client, &wl_seat_interface, int(version), id);
        wl_resource_set_implementation(seat, &requests, data, nullptr);
    }

    // The client under test asks for no pointer, keyboard or touch.
    static void ignoreInputDevice(wl_client*, wl_resource*, std::uint32_t) {}

    static void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        auto* state = static_cast<State*>(data);
        wl_resource* manager =
            wl_resource_create(client, state->managerInterface, int(version), id);
        wl_resource_set_implementation(manager, state->managerRequests, state, nullptr);
    }

    static void getDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*)
    {
        State* state = of(manager);
        // The device takes the version the client bound the manager with, not the highest one
        // advertised.
        wl_resource* device = wl_resource_create(client, state->deviceInterface,
                                                 wl_resource_get_version(manager), id);
        // As destroy callback, forgetDevice() also runs when the client disconnects without a
        // destroy request.
        wl_resource_set_implementation(device, state->deviceRequests, state, &forgetDevice);
        state->devices.push_back(device);
        // As compositors do, a new device learns the clipboard's content at once.
        state->announceTo(device);
    }

    static void forgetDevice(wl_resource* device)
    {
        auto& devices = of(device)->devices;
        devices.erase(std::remove(devices.begin(), devices.end(), device), devices.end());
    }

    // -- sources of clients ---------------------------------------------------

    static void createSource(wl_client* client, wl_resource* manager, std::uint32_t id)
    {
        State* state = of(manager);
        wl_resource* source = wl_resource_create(client, state->sourceInterface,
                                                 wl_resource_get_version(manager), id);
        // The pair collects the MIME types offered later; forgetSource() frees it.
        wl_resource_set_implementation(source, state->sourceRequests,
                                       new std::pair<State*, QList<QByteArray>>(state, {}),
                                       &forgetSource);
    }

    static std::pair<State*, QList<QByteArray>>& sourceData(wl_resource* source)
    {
        return *static_cast<std::pair<State*, QList<QByteArray>>*>(
            wl_resource_get_user_data(source));
    }

    static void offerType(wl_client*, wl_resource* source, const char* mimeType)
    {
        // Types must be offered before the source is set as selection, since setSelection() copies
        // the list.
        sourceData(source).second.append(QByteArray(mimeType));
    }

    static void forgetSource(wl_resource* source)
    {
        // Read before the pair is deleted. A source that is no longer the selection is just freed,
        // without an announcement.
        State* state = sourceData(source).first;
        delete &sourceData(source);
        // The application that owned the clipboard went away, and the
        // clipboard with it.
        if (state->selection && state->selection->clientSource == source) {
            state->selection.reset();
            if (!state->closing) {
                state->announce();
            }
        }
    }

    static void setSelection(wl_client*, wl_resource* device, wl_resource* source)
    {
        State* state = of(device);
        // Must come before the selection changes, as it finds the old source through it.
        state->cancelClientSource();
        // A null source is a client's way of emptying the clipboard.
        if (source == nullptr) {
            state->selection.reset();
        } else {
            state->selection = std::make_shared<SelectionSource>(
                SelectionSource{sourceData(source).second, std::nullopt, source});
        }
        state->announce();
    }

    // Fills the table's slot, so that a client's request finds a handler; the primary selection is
    // not kept.
    static void setPrimarySelection(wl_client*, wl_resource*, wl_resource*) {}

    // Tells a client that its source was replaced. Sources of the test need no notice. The
    // selection itself stays for the caller to change, and the event leaves with the flush in
    // announce().
    void cancelClientSource()
    {
        if (selection && selection->clientSource != nullptr) {
            wl_resource_post_event(selection->clientSource, cancelledEvent);
        }
    }

    // -- offers ---------------------------------------------------------------

    void announce()
    {
        for (wl_resource* device : devices) {
            announceTo(device);
        }
        // Selections set by the test arrive outside dispatch(), so without this flush the events
        // would stay in the buffer.
        wl_display_flush_clients(owner.m_display);
    }

    void announceTo(wl_resource* device)
    {
        if (!selection) {
            // A selection event without an offer means the clipboard is empty.
            wl_resource_post_event(device, selectionEvent, nullptr);
            return;
        }
        // The id 0 lets libwayland choose one, as this object is created by the server.
        wl_resource* offer = wl_resource_create(wl_resource_get_client(device), offerInterface,
                                                wl_resource_get_version(device), 0);
        wl_resource_set_implementation(
            offer, offerRequests,
            new std::pair<State*, std::weak_ptr<SelectionSource>>(this, selection), &forgetOffer);
        // The order matters: the client must know the offer before its types, and all types before
        // it becomes the selection. Two types give data offer, offer, offer, selection.
        wl_resource_post_event(device, dataOfferEvent, offer);
        for (const QByteArray& type : selection->types) {
            wl_resource_post_event(offer, offerEvent, type.constData());
        }
        wl_resource_post_event(device, selectionEvent, offer);
    }

    static std::pair<State*, std::weak_ptr<SelectionSource>>& offerData(wl_resource* offer)
    {
        return *static_cast<std::pair<State*, std::weak_ptr<SelectionSource>>*>(
            wl_resource_get_user_data(offer));
    }

    // Frees the pair alone; the selection it pointed to weakly is unaffected.
    static void forgetOffer(wl_resource* offer) { delete &offerData(offer); }

    // Answers a paste. The descriptor belongs to this function, so each path closes it or gives it
    // to a PipeFeeder.
    static void receive(wl_client*, wl_resource* offer, const char* mimeType, std::int32_t fd)
    {
        auto& [state, weakSource] = offerData(offer);
        // Null once a later selection has replaced the one this offer was made for. The reader
        // then gets an immediate end of file, as it does for a type not offered.
        const std::shared_ptr<SelectionSource> source = weakSource.lock();
        const QByteArray type(mimeType);
        if (!source || !source->types.contains(type)) {
            ::close(fd);
            return;
        }
        if (source->clientSource != nullptr) {
            // libwayland sends a duplicate of the descriptor.
            wl_resource_post_event(source->clientSource, sendEvent, mimeType, fd);
            ::close(fd);
            return;
        }
        const auto& formats = source->testSource->formats;
        // Finds an entry, because the type is in `types`, which setSelection() built from these
        // formats. With duplicates the first wins.
        const auto format = std::find_if(formats.cbegin(), formats.cend(),
                                         [&](const auto& entry) { return entry.first == type; });
        const QByteArray& slowType = source->testSource->slowType;
        // With slowType "image/png" and delivery never, a PNG request hangs while "text/plain"
        // comes whole. With slowType empty, both hang.
        const Delivery delivery =
            slowType.isEmpty() || slowType == type ? source->testSource->delivery : Delivery::whole;
        // Not stored: it deletes itself, or goes with the server that is its parent. It holds its
        // own QByteArray, so a transfer goes on after the selection changes.
        new PipeFeeder(fd, format->second,
                       delivery == Delivery::whole     ? PipeFeeder::Pace::atOnce
                       : delivery == Delivery::trickle ? PipeFeeder::Pace::byteByByte
                                                       : PipeFeeder::Pace::never,
                       source->testSource->trickleInterval, &state->owner);
    }
};

WaylandTestServer::WaylandTestServer(Protocol protocol, QObject* parent)
    : QObject(parent), m_state(std::make_unique<State>(*this))
{
    // A client that closes its end while a source of ours writes must cost
    // that write an EPIPE, not the test its process.
    std::signal(SIGPIPE, SIG_IGN);

    if (protocol == Protocol::ext) {
        m_state->useProtocol<ExtNames>();
    } else {
        // Taken for Protocol::none too, where the tables stay unused because no manager is
        // advertised.
        m_state->useProtocol<WlrNames>();
    }
    m_display = wl_display_create();
    // An absolute path in WAYLAND_DISPLAY lets clients connect without looking in XDG_RUNTIME_DIR.
    const QByteArray path = m_folder.filePath(QStringLiteral("wayland-test")).toLocal8Bit();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly shorter, to leave room for the terminating zero: with the 108 bytes of Linux, a
    // path may have 107.
    if (listening >= 0 && m_folder.isValid() && path.size() < qsizetype(sizeof address.sun_path)) {
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        // Adding the socket comes last because success hands the descriptor to the display. After
        // a failure at any step it is still ours, and is closed below.
        if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listening, 8) == 0 && wl_display_add_socket_fd(m_display, listening) == 0) {
            m_displayName = path;
        }
    }
    if (m_displayName.isEmpty() && listening >= 0) {
        ::close(listening);
    }

    wl_global_create(m_display, &wl_seat_interface, 1, m_state.get(), &State::bindSeat);
    if (protocol != Protocol::none) {
        wl_global_create(m_display, m_state->managerInterface,
                         protocol == Protocol::ext ? ExtNames::version : WlrNames::version,
                         m_state.get(), &State::bindManager);
    }

    // libwayland's loop has one descriptor that becomes readable when any client or the listening
    // socket needs attention, so Qt's event loop can drive it.
    m_notifier = new QSocketNotifier(wl_event_loop_get_fd(wl_display_get_event_loop(m_display)),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandTestServer::dispatch);
}

WaylandTestServer::~WaylandTestServer()
{
    m_state->closing = true;
    // Goes before the display, which closes the descriptor it watches.
    delete m_notifier;
    // The feeders hold pipes of clients; they go before the clients do.
    qDeleteAll(findChildren<PipeFeeder*>());
    // Runs the destroy callbacks of all remaining resources. They use m_state, which lives until
    // this destructor's body has ended.
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
}

int WaylandTestServer::deviceCount() const
{
    return int(m_state->devices.size());
}

void WaylandTestServer::setSelection(const Selection& selection)
{
    // Sent while the old selection is still in place; afterwards its source could not be found.
    m_state->cancelClientSource();
    QList<QByteArray> types;
    for (const auto& [type, bytes] : selection.formats) {
        types.append(type);
    }
    // Holds a copy of the test's selection, so the caller's may go away.
    m_state->selection =
        std::make_shared<SelectionSource>(SelectionSource{types, selection, nullptr});
    m_state->announce();
}

void WaylandTestServer::clearSelection()
{
    m_state->cancelClientSource();
    m_state->selection.reset();
    m_state->announce();
}

QList<QByteArray> WaylandTestServer::clientSelectionTypes() const
{
    if (!m_state->selection || m_state->selection->clientSource == nullptr) {
        return {};
    }
    return m_state->selection->types;
}

std::optional<QByteArray> WaylandTestServer::readClientSelection(const QByteArray& mimeType)
{
    // Also covers a selection that is empty or the test's own, for which the list is empty.
    if (!clientSelectionTypes().contains(mimeType)) {
        return std::nullopt;
    }
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    // The client gets a duplicate of the write end. Ours is closed next, or the read below would
    // never see the end of the data.
    wl_resource_post_event(m_state->selection->clientSource, sendEvent, mimeType.constData(),
                           fds[1]);
    ::close(fds[1]);
    // The request must leave before the wait, as nothing has been sent to the client yet.
    wl_display_flush_clients(m_display);

    // The client writes from its own thread; this one serves the compositor
    // meanwhile, as the client may need it to go on.
    QByteArray data;
    // One limit for the whole transfer, not for each piece: a client still sending after five
    // seconds yields nothing, and what came so far is dropped.
    const QDeadlineTimer deadline(5000);
    std::array<pollfd, 2> watched{
        {{fds[0], POLLIN, 0},
         {wl_event_loop_get_fd(wl_display_get_event_loop(m_display)), POLLIN, 0}}};
    for (;;) {
        // Never negative, since poll() would take that as a wait without end.
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        // A timeout and a failed poll end the same way.
        if (::poll(watched.data(), watched.size(), left) <= 0) {
            ::close(fds[0]);
            return std::nullopt;
        }
        // The client may even replace its selection here; the pipe is independent of it by now.
        if (watched[1].revents != 0) {
            dispatch();
        }
        // Any event counts, not just POLLIN: a writer that closes without data may report only a
        // hang-up, and read() then returns 0.
        if (watched[0].revents == 0) {
            continue;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = ::read(fds[0], buffer.data(), buffer.size());
        // A client that closes without writing gives an empty array, which differs from nullopt. A
        // failed read goes round again until the deadline.
        if (count > 0) {
            data.append(buffer.data(), count);
        } else if (count == 0) {
            ::close(fds[0]);
            return data;
        }
    }
}

void WaylandTestServer::dispatch()
{
    // The timeout 0 handles what is pending and returns, so neither the Qt event loop nor
    // readClientSelection() is held up.
    wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 0);
    // Sends what the handlers queued, such as the first announcement getDevice() makes to a new
    // device.
    wl_display_flush_clients(m_display);
}
