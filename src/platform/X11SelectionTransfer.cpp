// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11SelectionTransfer.h"

#include "platform/ClipboardReadLimits.h"
#include "platform/X11RequestorWindows.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <poll.h>

namespace {

using Outcome = X11ClipboardReader::Outcome;
using Stopped = X11ReadStopped;

// The bytes of a picture, held as they come.
class ByteSink
{
public:
    // The expected size only reserves memory up front; append() still grows the array past it, so
    // a figure that is too low costs a reallocation and no bytes.
    explicit ByteSink(qint64 expectedBytes) { m_bytes.reserve(qsizetype(expectedBytes)); }
    void append(const char* data, qsizetype size) { m_bytes.append(data, size); }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

} // namespace

X11SelectionTransfer::X11SelectionTransfer(xcb_connection_t* connection, const X11Atoms& atoms,
                                           X11RequestorWindows& windows, int wakeDescriptor,
                                           Interruption interruption, EventSink elsewhere)
    : m_connection(connection), m_atoms(atoms), m_windows(windows), m_window(windows.lend()),
      m_wakeDescriptor(wakeDescriptor), m_interruption(std::move(interruption)),
      m_elsewhere(std::move(elsewhere))
{
}

// An exception out of waitFor() leaves m_waiting as it stood, and this is where that counts: a
// window the owner may still write to is retired with the kind of message still due, so that a
// late answer or piece cannot be taken for part of another read. Only a window with nothing due is
// given back for lending.
X11SelectionTransfer::~X11SelectionTransfer()
{
    switch (m_waiting) {
    case Waiting::nothing:
        m_windows.giveBack(m_window);
        break;
    case Waiting::answer:
        m_windows.retire(m_window, X11RequestorWindows::Pending::answer, Clock::now());
        break;
    case Waiting::pieces:
        m_windows.retire(m_window, X11RequestorWindows::Pending::pieces, Clock::now());
        break;
    }
    xcb_flush(m_connection);
}

// Asks for the list of offered types first, then for at most one content. A refused list comes
// back empty, so no type matches and the outcome stays at its default, nothing.
X11ReadResult X11SelectionTransfer::run()
{
    const QByteArray targets = convertSmall(m_atoms.targets);
    // The property's bytes are copied out as 4-byte atoms; a remainder is dropped, so 10 bytes
    // give 2 atoms.
    QList<xcb_atom_t> offered(targets.size() / qsizetype(sizeof(xcb_atom_t)));
    std::memcpy(offered.data(), targets.constData(), size_t(offered.size()) * sizeof(xcb_atom_t));

    // The hint is read before any content is asked for, so a copy marked secret is never
    // transferred. A refused hint gives an empty array, and the read goes on as for any other
    // value.
    X11ReadResult result;
    if (offered.contains(m_atoms.passwordManagerHint) &&
        convertSmall(m_atoms.passwordManagerHint) == "secret") {
        result.outcome = Outcome::secret;
        return result;
    }

    // The search walks our own list, so its order decides and not the owner's: with A before B in
    // m_atoms.text, an offer of B, A still picks A.
    const auto target = std::find_if(m_atoms.text.cbegin(), m_atoms.text.cend(),
                                     [&](xcb_atom_t atom) { return offered.contains(atom); });
    if (target != m_atoms.text.cend()) {
        const PieceDecoder::Encoding encoding = *target == m_atoms.latin1
                                                    ? PieceDecoder::Encoding::latin1
                                                    : PieceDecoder::Encoding::utf8;
        std::optional<PieceDecoder> text = receive<PieceDecoder>(
            *target, [encoding](qint64 expected) { return PieceDecoder(encoding, expected); });
        if (text) {
            result.outcome = Outcome::text;
            result.text = text->take();
        }
        // Returned even when the owner refused the text: a picture offered beside it is not tried.
        return result;
    }

    const auto image =
        std::find_if(m_atoms.images.cbegin(), m_atoms.images.cend(),
                     [&](const auto& typed) { return offered.contains(typed.first); });
    if (image != m_atoms.images.cend()) {
        std::optional<ByteSink> bytes =
            receive<ByteSink>(image->first, [](qint64 expected) { return ByteSink(expected); });
        if (bytes) {
            result.outcome = Outcome::image;
            result.imageType = image->second;
            result.imageBytes = bytes->take();
        }
    }
    return result;
}

// The type of the property decides the path: INCR means that the value follows in pieces, any
// other type that it is already here whole. An exception on the way discards the sink, so a
// half-received value never reaches the caller.
template <typename Sink, typename MakeSink>
std::optional<Sink> X11SelectionTransfer::receive(xcb_atom_t target, MakeSink makeSink)
{
    // Taken before the request, so that the allowance for the whole transfer also covers the wait
    // for the first answer.
    const Clock::time_point started = Clock::now();
    const Property data = convert(target, started + ClipboardReadLimits::dataTimeout);
    if (!data) {
        return std::nullopt;
    }
    const char* bytes = static_cast<const char*>(xcb_get_property_value(data.get()));
    const int length = xcb_get_property_value_length(data.get());
    if (data->type == m_atoms.incr) {
        // The announcement holds a lower bound of the size.
        quint32 announced = 0;
        // An announcement too short to hold the number counts as 0. The number comes from the
        // owner, so it is capped below before a sink reserves memory by it.
        if (length >= int(sizeof announced)) {
            std::memcpy(&announced, bytes, sizeof announced);
        }
        std::optional<Sink> sink =
            makeSink(std::min<qint64>(announced, ClipboardReadLimits::defaultMaximumBytes));
        receiveIncrementally([&sink](const char* piece, int size) { sink->append(piece, size); },
                             started);
        return sink;
    }
    std::optional<Sink> sink = makeSink(length);
    sink->append(bytes, length);
    return sink;
}

// Asks the owner for `target`; nothing when it refuses.
X11SelectionTransfer::Property X11SelectionTransfer::convert(xcb_atom_t target,
                                                             Clock::time_point deadline)
{
    // The answer is stored in m_property of our window and then reported by a SelectionNotify. The
    // flush is needed because waitFor() only listens and would otherwise wait for a request still
    // in xcb's buffer.
    xcb_convert_selection(m_connection, m_window, m_atoms.clipboard, target, m_atoms.property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    m_waiting = Waiting::answer;
    const XcbEvent event = waitFor(
        [this](const xcb_generic_event_t* event) {
            // The top bit marks events made with SendEvent, which is how an owner delivers its
            // answer; without the mask those would not match.
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
                return false;
            }
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            return notify->requestor == m_window && notify->selection == m_atoms.clipboard;
        },
        deadline);
    // Cleared only once the answer is here: when waitFor() throws, the destructor must still see
    // that one is due.
    m_waiting = Waiting::nothing;
    // A property of none is a refusal; the X server itself answers so when the selection has no
    // owner.
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property ==
        XCB_ATOM_NONE) {
        return nullptr;
    }
    return takeProperty(ClipboardReadLimits::defaultMaximumBytes);
}

// A list of formats or a hint: small, whole in one property.
QByteArray X11SelectionTransfer::convertSmall(xcb_atom_t target)
{
    const Property property = convert(target, Clock::now() + ClipboardReadLimits::targetsTimeout);
    if (!property) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

// Lengths are asked for in 4-byte units: a room of 8 asks for 3 units, 12 bytes, so a value of 9
// arrives and fails the length test, while one of 13 leaves a byte behind. A room of 0 still asks
// for one unit, which lets the empty last piece through when the limit is used up exactly. Any
// type is accepted because receive() tells INCR by the type.
X11SelectionTransfer::Property X11SelectionTransfer::takeProperty(qint64 room)
{
    // Asked for one unit more than may come: an owner offering more leaves
    // bytes after it, and the property is then not deleted.
    Property reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, m_atoms.property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         uint32_t(room / 4 + 1)),
        nullptr));
    if (!reply) {
        throw Stopped{Stopped::broken};
    }
    if (reply->bytes_after > 0 || xcb_get_property_value_length(reply.get()) > room) {
        throw Stopped{Stopped::tooLarge};
    }
    return reply;
}

// The INCR protocol: each deletion of the property asks for the next piece,
// and an empty piece ends the transfer. Each piece is handed on from the reply
// that brought it.
void X11SelectionTransfer::receiveIncrementally(const std::function<void(const char*, int)>& append,
                                                Clock::time_point started)
{
    // convert() has already deleted the announcement by reading it, which tells the owner to
    // begin, so from here on pieces may arrive even if this read is dropped.
    m_waiting = Waiting::pieces;
    qint64 received = 0;
    Clock::time_point deadline = Clock::now() + ClipboardReadLimits::dataTimeout;
    for (;;) {
        waitFor(
            [this](const xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
                    return false;
                }
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                // Our own deletions raise PropertyNotify too, with the state "deleted"; only a new
                // value means that a piece is there.
                return notify->window == m_window && notify->atom == m_atoms.property &&
                       notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            deadline);
        // The limit holds for the sum of the pieces: with a limit of 100 and 60 received, the next
        // piece may hold 40.
        const Property piece = takeProperty(ClipboardReadLimits::defaultMaximumBytes - received);
        const int length = xcb_get_property_value_length(piece.get());
        if (length == 0) {
            m_waiting = Waiting::nothing;
            return;
        }
        append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
        received += length;
        const ClipboardReadLimits limits;
        // Each piece renews the stall timeout, but never beyond the allowance counted from the
        // start, so an owner that trickles tiny pieces cannot keep the read alive by that alone.
        deadline = std::min<Clock::time_point>(Clock::now() + limits.stallTimeout,
                                               started + limits.transferAllowance(received));
    }
}

// The queue is emptied before each poll(), because reading a reply can move events from the socket
// into xcb's own queue, where poll() does not see them. Since events come first, an answer already
// here also wins over an interruption or a deadline that has passed.
XcbEvent
X11SelectionTransfer::waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                              Clock::time_point deadline)
{
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
            XcbEvent event(raw);
            if (wanted(event.get())) {
                return event;
            }
            m_elsewhere(event.get());
        }
        // xcb_poll_for_event() returns null both for an empty queue and for a broken connection;
        // this tells them apart.
        if (xcb_connection_has_error(m_connection)) {
            throw Stopped{Stopped::broken};
        }
        if (const std::optional<Stopped::Reason> reason = m_interruption()) {
            throw Stopped{*reason};
        }
        // Rounded up, so that 0.3 ms left waits 1 ms; rounded down it would be 0 and count as
        // timed out too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            throw Stopped{Stopped::timedOut};
        }
        pollfd descriptors[] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                                {m_wakeDescriptor, POLLIN, 0}};
        ::poll(descriptors, 2, int(left.count()));
    }
}
