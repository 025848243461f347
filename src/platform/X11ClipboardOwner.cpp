// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11ClipboardOwner.h"

#include "platform/ClipboardReadLimits.h"
#include "platform/X11SelectionNotify.h"
#include "platform/XcbReply.h"
#include "platform/XcbScreenConnection.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// The write adds one to the eventfd's counter, which makes the poll in run() return. It fails when
// the counter would overflow, but the descriptor is readable by then and the thread wakes anyhow,
// so the result is dropped.
void wake(int descriptor)
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &one, sizeof one);
}

} // namespace

// The X side of the owner, worked on by the owner's thread from its start until it is joined;
// callers reach it through the queued requests. Taking the clipboard has two steps: take() parks
// the offers and asks for the server's time, and completeTake() claims the selection when that
// time arrives. serve() then answers from `offers`, while send() leaves large values in
// `transfers`, which onProperty() moves on piece by piece until endTransfer().
struct X11ClipboardOwner::Connection
{
    struct Offer
    {
        xcb_atom_t target;
        // The type the property is written with: the target's own, but for
        // TEXT, which leaves the encoding to the owner.
        xcb_atom_t type;
        QByteArray bytes;
    };

    // A value sent in pieces: each deletion of the property by the requestor
    // asks for the next one, and an empty piece ends it.
    struct Transfer
    {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        // Shares the offer's bytes, so a transfer under way can go on after `offers` was cleared
        // or replaced.
        QByteArray bytes;
        qsizetype sent = 0;
        // Moved forward with each piece: the limit is on the requestor's silence, not on the whole
        // transfer.
        Clock::time_point expiry;
    };

    Connection(xcb_connection_t* connection, xcb_window_t root)
        : connection(connection), window(xcb_generate_id(connection))
    {
        // Without this mask the change of `timeProperty` would bring no notification, and no take
        // would ever complete.
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &eventMask);
        clipboard = atom("CLIPBOARD");
        targets = atom("TARGETS");
        timestamp = atom("TIMESTAMP");
        incr = atom("INCR");
        text = atom("TEXT");
        utf8 = atom("UTF8_STRING");
        timeProperty = atom("WRENFOLD_OWNER_TIME");
        // A piece stays within the core protocol's request size, which every
        // requestor can take, whatever extensions it uses; values above it go
        // in pieces, as the ICCCM asks.
        pieceBytes = qsizetype(xcb_get_setup(connection)->maximum_request_length) * 4 - 64;
    }

    ~Connection() { xcb_disconnect(connection); }

    // A new name costs a round trip; after that it comes from the cache. A name whose reply failed
    // is kept as XCB_ATOM_NONE and not asked for again.
    xcb_atom_t atom(const QByteArray& name)
    {
        const auto known = atoms.constFind(name);
        if (known != atoms.cend()) {
            return *known;
        }
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
            nullptr));
        const xcb_atom_t interned = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms.insert(name, interned);
        return interned;
    }

    QList<Offer> offersOf(const Offers& named)
    {
        QList<Offer> result;
        for (const auto& [name, bytes] : named) {
            const xcb_atom_t target = atom(name);
            result.append({target, target == text ? utf8 : target, bytes});
        }
        return result;
    }

    // The server's time is asked for by changing a property of our own: the
    // clipboard is taken once its notification brings the time.
    void take(quint64 content, const Offers& named)
    {
        // A take still waiting is overwritten, not queued: if content 4 comes while 3 waits, the
        // offers of 3 are dropped, the first notification claims the clipboard for 4, and the
        // second finds `taking` at 0 and does nothing.
        taking = content;
        takingOffers = offersOf(named);
        // Appending no bytes leaves the value as it was, yet the server still reports a change,
        // and with it the time.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, timeProperty, timeProperty, 8,
                            0, nullptr);
    }

    void offerAlso(quint64 content, const Offers& named)
    {
        // A content is either still waiting for the time or already served, and its offers sit in
        // a different list for each. A number that matches neither has been replaced or lost, and
        // the addition is dropped.
        if (taking == content) {
            takingOffers.append(offersOf(named));
        } else if (owned && served == content) {
            offers.append(offersOf(named));
        }
    }

    void handle(X11ClipboardOwner& owner, const xcb_generic_event_t* event)
    {
        // The top bit marks events that came through SendEvent; without it they are dispatched
        // like the server's own.
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            onProperty(owner, *reinterpret_cast<const xcb_property_notify_event_t*>(event));
            break;
        case XCB_SELECTION_REQUEST:
            serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR: {
            const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (clear->selection == clipboard && clear->owner == window && owned) {
                owned = false;
                offers.clear();
                Q_EMIT owner.lost();
            }
            break;
        }
        default:
            break;
        }
    }

    void onProperty(X11ClipboardOwner& owner, const xcb_property_notify_event_t& notify)
    {
        if (notify.window == window && notify.atom == timeProperty) {
            if (taking != 0) {
                completeTake(owner, notify.time);
            }
            return;
        }
        // Our own writes to the requestor's property are reported here too, as new values. Only a
        // deletion says that the last piece was read.
        if (notify.state != XCB_PROPERTY_DELETE) {
            return;
        }
        const auto transfer =
            std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
                return t.requestor == notify.window && t.property == notify.atom;
            });
        if (transfer == transfers.end()) {
            return;
        }
        // Past the end this is empty, which is the closing piece. With pieces of 262076 bytes, a
        // value of 600000 goes out as 262076, 262076, 75848 and 0 bytes, one for each deletion,
        // the first being that of the INCR announcement.
        const QByteArray piece = transfer->bytes.mid(transfer->sent, pieceBytes);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, transfer->requestor,
                            transfer->property, transfer->type, 8, uint32_t(piece.size()),
                            piece.constData());
        transfer->sent += piece.size();
        transfer->expiry = Clock::now() + ClipboardReadLimits::dataTimeout;
        if (piece.isEmpty()) {
            endTransfer(transfer);
        }
    }

    void completeTake(X11ClipboardOwner& owner, xcb_timestamp_t time)
    {
        xcb_set_selection_owner(connection, window, clipboard, time);
        // Setting the owner has no reply, and the server ignores it if the time is older than the
        // selection's last change. Asking for the owner is how a refused claim is noticed.
        const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, clipboard), nullptr));
        served = taking;
        taking = 0;
        if (!reply || reply->owner != window) {
            owned = false;
            offers.clear();
            takingOffers.clear();
            Q_EMIT owner.lost();
            return;
        }
        owned = true;
        ownedSince = time;
        offers = std::move(takingOffers);
        takingOffers.clear();
    }

    // Refusals are answered as well, with no property, so that the requestor is not left waiting.
    // The property is written before the notification, which tells the requestor that it can be
    // read.
    void serve(const xcb_selection_request_event_t& request)
    {
        // Requestors from before the ICCCM name no property.
        const xcb_atom_t property =
            request.property != XCB_ATOM_NONE ? request.property : request.target;
        bool answered = false;
        if (owned && request.owner == window && request.selection == clipboard) {
            if (request.target == targets) {
                // The list names TARGETS and TIMESTAMP too, so the five offers of textOffers()
                // make seven names. The length passed below counts 32-bit items, not bytes.
                QList<xcb_atom_t> names{targets, timestamp};
                for (const Offer& offer : std::as_const(offers)) {
                    names.append(offer.target);
                }
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                    XCB_ATOM_ATOM, 32, uint32_t(names.size()), names.constData());
                answered = true;
            } else if (request.target == timestamp) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                    XCB_ATOM_INTEGER, 32, 1, &ownedSince);
                answered = true;
            } else {
                // The first match wins: a target added a second time goes on giving the bytes
                // offered first.
                const auto offer =
                    std::find_if(offers.cbegin(), offers.cend(), [&](const Offer& candidate) {
                        return candidate.target == request.target;
                    });
                if (offer != offers.cend()) {
                    send(request.requestor, property, *offer);
                    answered = true;
                }
            }
        }
        X11SelectionNotify::send(connection, request,
                                 answered ? property : xcb_atom_t(XCB_ATOM_NONE));
    }

    void send(xcb_window_t requestor, xcb_atom_t property, const Offer& offer)
    {
        // A value of exactly `pieceBytes` still goes whole; one byte more starts a transfer.
        if (offer.bytes.size() <= pieceBytes) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, offer.type,
                                8, uint32_t(offer.bytes.size()), offer.bytes.constData());
            return;
        }
        // The requestor's deletions of the property are what we wait for.
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Has to come before the INCR property is written: a quick requestor could otherwise
        // delete it before we listen, and the transfer would stand still until it expires.
        xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &eventMask);
        // Announces a lower bound of the size, which is exact here.
        const uint32_t size = uint32_t(std::min<qsizetype>(offer.bytes.size(), UINT32_MAX));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1,
                            &size);
        // A requestor that asks again on the same property starts afresh.
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [&](const Transfer& t) {
                                           return t.requestor == requestor &&
                                                  t.property == property;
                                       }),
                        transfers.end());
        transfers.append({requestor, property, offer.type, offer.bytes, 0,
                          Clock::now() + ClipboardReadLimits::dataTimeout});
    }

    void endTransfer(QList<Transfer>::iterator transfer)
    {
        // Copied first, since the erase invalidates the iterator.
        const xcb_window_t requestor = transfer->requestor;
        transfers.erase(transfer);
        // The event mask belongs to the window, not to one property. If a requestor fetches two
        // targets at once, clearing it after the first would leave the second without its
        // deletions.
        const bool stillUsed =
            std::any_of(transfers.cbegin(), transfers.cend(),
                        [&](const Transfer& t) { return t.requestor == requestor; });
        if (!stillUsed) {
            const uint32_t noEvents = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &noEvents);
        }
    }

    // A requestor that stopped asking for pieces (or went away) is given up.
    void expire(Clock::time_point now)
    {
        // Goes backwards because an erase shifts only the entries behind it, which have been
        // looked at already.
        for (qsizetype i = transfers.size() - 1; i >= 0; --i) {
            if (transfers.at(i).expiry <= now) {
                endTransfer(transfers.begin() + i);
            }
        }
    }

    int pollTimeout(Clock::time_point now) const
    {
        // Transfers are the only thing with a deadline here; without any, poll waits until a
        // descriptor is ready.
        if (transfers.isEmpty()) {
            return -1;
        }
        Clock::time_point next = transfers.first().expiry;
        for (const Transfer& transfer : transfers) {
            next = std::min(next, transfer.expiry);
        }
        // Rounded up, so that 0.4 ms left gives a wait of 1 ms instead of a busy loop of zero
        // waits. A deadline already past gives 0.
        return int(std::max<long long>(
            0, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
    }

    xcb_connection_t* connection;
    xcb_window_t window;
    QHash<QByteArray, xcb_atom_t> atoms;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t text = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
    xcb_atom_t timeProperty = XCB_ATOM_NONE;
    // The setup counts in units of four bytes, and 64 bytes are kept for the request's header: a
    // limit of 65535 units gives 65535 * 4 - 64 = 262076.
    qsizetype pieceBytes = 0;
    // The content waiting for the server's time, if any (0: none).
    quint64 taking = 0;
    QList<Offer> takingOffers;
    // The content last taken, and whether the clipboard is still ours.
    quint64 served = 0;
    bool owned = false;
    // The time the clipboard was claimed with, which is the answer to TIMESTAMP.
    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    QList<Offer> offers;
    QList<Transfer> transfers;
};

// Also gives nothing when the wake descriptor can't be made. Until the Connection exists, a
// failure has to disconnect by hand; afterwards its destructor does. Its constructor waits for the
// server to intern the atoms, so the caller waits too.
std::unique_ptr<X11ClipboardOwner> X11ClipboardOwner::open()
{
    const auto [connection, root] = XcbScreenConnection::open();
    if (connection == nullptr) {
        return nullptr;
    }
    // Non-blocking, because run() reads it after every poll, also when only the X socket or the
    // timeout ended the wait.
    const int wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeDescriptor < 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto x = std::make_unique<Connection>(connection, root);
    xcb_flush(connection);
    return std::unique_ptr<X11ClipboardOwner>(new X11ClipboardOwner(std::move(x), wakeDescriptor));
}

// The thread starts within the initialiser list, so m_thread must stay the last member: what run()
// uses is then built before it. A window is this client's when its id without the mask's bits
// equals the base.
X11ClipboardOwner::X11ClipboardOwner(std::unique_ptr<Connection> connection, int wakeDescriptor)
    : m_x(std::move(connection)), m_client{xcb_get_setup(m_x->connection)->resource_id_base,
                                           xcb_get_setup(m_x->connection)->resource_id_mask},
      m_wakeDescriptor(wakeDescriptor), m_thread([this] { run(); })
{
}

// The flag is set before the wake, so the woken thread sees it. The descriptor is closed after the
// join, as the thread polls and reads it until it ends.
X11ClipboardOwner::~X11ClipboardOwner()
{
    m_stopping = true;
    wake(m_wakeDescriptor);
    m_thread.join();
    ::close(m_wakeDescriptor);
}

// STRING means Latin-1 in the ICCCM, hence its own conversion; the other names share one UTF-8
// buffer.
X11ClipboardOwner::Offers X11ClipboardOwner::textOffers(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return {{"UTF8_STRING", utf8},
            {"text/plain;charset=utf-8", utf8},
            {"TEXT", utf8},
            {"STRING", text.toLatin1()},
            {"text/plain", utf8}};
}

// Numbers start at 1, which leaves 0 to mean that no take is waiting. Number and entry are made
// under one lock, so the queue keeps the order of the numbers.
quint64 X11ClipboardOwner::own(const Offers& offers)
{
    const std::lock_guard lock(m_mutex);
    m_requests.append({++m_lastContent, offers, true});
    wake(m_wakeDescriptor);
    return m_lastContent;
}

void X11ClipboardOwner::offerAlso(quint64 content, const QByteArray& target,
                                  const QByteArray& bytes)
{
    const std::lock_guard lock(m_mutex);
    m_requests.append({content, {{target, bytes}}, false});
    wake(m_wakeDescriptor);
}

void X11ClipboardOwner::takeRequests()
{
    // Swapped out so that the lock is held only for a moment: interning a new name waits for the
    // server, and callers of own() must not wait with it.
    QList<Request> requests;
    {
        const std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    for (const Request& request : std::as_const(requests)) {
        if (request.replaces) {
            m_x->take(request.content, request.offers);
        } else {
            m_x->offerAlso(request.content, request.offers);
        }
    }
}

void X11ClipboardOwner::run()
{
    xcb_connection_t* connection = m_x->connection;
    for (;;) {
        takeRequests();
        // Emptied before the poll, since round trips leave events in xcb's queue and the socket
        // would not report those again.
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const XcbEvent event(raw);
            m_x->handle(*this, event.get());
        }
        const Clock::time_point now = Clock::now();
        m_x->expire(now);
        xcb_flush(connection);
        // A stop that is set just after this test is not missed: its wake keeps the descriptor
        // readable, so the poll returns at once.
        if (m_stopping) {
            return;
        }
        if (xcb_connection_has_error(connection)) {
            if (m_x->owned) {
                Q_EMIT lost();
            }
            return;
        }
        pollfd descriptors[] = {{m_wakeDescriptor, POLLIN, 0},
                                {xcb_get_file_descriptor(connection), POLLIN, 0}};
        ::poll(descriptors, 2, m_x->pollTimeout(now));
        uint64_t wakes = 0;
        // One read sets the counter back to zero, however many wakes it holds. As takeRequests()
        // follows it, a request queued later leaves a fresh wake behind.
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeDescriptor, &wakes, sizeof wakes);
    }
}
