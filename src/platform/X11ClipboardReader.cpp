// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11ClipboardReader.h"

#include "platform/ClipboardImageDecoder.h"
#include "platform/X11Atoms.h"
#include "platform/X11ClipboardManager.h"
#include "platform/X11RequestorWindows.h"
#include "platform/X11SelectionTransfer.h"
#include "platform/XcbReply.h"
#include "platform/XcbScreenConnection.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

using Clock = std::chrono::steady_clock;
using Outcome = X11ClipboardReader::Outcome;

// The value written doesn't matter, only that the descriptor turns readable; both the poll in
// run() and a transfer under way are given it.
void wake(int descriptor)
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &one, sizeof one);
}

// An empty value means no deadline: with one side empty the other is returned, and with both empty
// there is nothing to wait for.
std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b)
{
    if (!a || !b) {
        return a ? a : b;
    }
    return std::min(*a, *b);
}

} // namespace

// What the reader's thread keeps between reads. handle() gets events from two places, the loop in
// run() and a transfer under way, so `reading` tells it whether a loss of the owner can be told at
// once. `generation` counts the changes and `settled` follows it as their content becomes known,
// which is what the clipboard manager's waiting requests depend on.
struct X11ClipboardReader::Connection
{
    // The members are built in the order of their declaration: `atoms` must come before `windows`
    // and `manager`, which are given it. The manager keeps a reference to it, so a Connection has
    // to stay where it was built.
    Connection(xcb_connection_t* connection, xcb_window_t root, OwnClient own)
        : connection(connection), atoms(X11Atoms::intern(connection)), own(own),
          windows(connection, root, atoms.property, atoms.incr), manager(connection, atoms, root)
    {
    }

    ~Connection() { xcb_disconnect(connection); }

    // What an event about the clipboard's owner means; the rest goes to the
    // windows of abandoned reads and to the clipboard manager.
    void handle(X11ClipboardReader& reader, const xcb_generic_event_t* event)
    {
        if (event->response_type == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notify =
                reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (notify->selection != atoms.clipboard) {
                return;
            }
            ++generation;
            if (notify->owner == XCB_WINDOW_NONE) {
                // An empty clipboard leaves nothing to read, so its content is known at once.
                settle(generation, false);
                // A read under way ends before the emptying is told.
                if (reading) {
                    // Makes the transfer's stop check end the read; readOnce() then emits
                    // abandoned() after finished().
                    ownerLeft = true;
                } else {
                    Q_EMIT reader.abandoned();
                }
                return;
            }
            // Taken again before a read under way told of the emptying.
            ownerLeft = false;
            // The bits outside the mask name the client. With base 0x600000 and mask 0x1fffff,
            // owner 0x600001 gives 0x600000 and is ours.
            if ((notify->owner & ~own.mask) == own.base) {
                // Our own write: its text came from the history.
                settle(generation, true);
            } else {
                Q_EMIT reader.taken();
            }
            return;
        }
        if (windows.handle(event, Clock::now())) {
            return;
        }
        manager.handle(event, generation, settled);
    }

    void settle(quint64 content, bool text)
    {
        // A late read may settle an older generation: if a read began at 4 and our own write has
        // settled 5 since, finishing the read must not take it back to 4.
        settled = std::max(settled, content);
        manager.settle(content, text);
    }

    xcb_connection_t* connection;
    X11Atoms atoms;
    OwnClient own;
    X11RequestorWindows windows;
    X11ClipboardManager manager;
    uint8_t xfixesEvent = 0;
    quint64 generation = 0; // raised on each change of the clipboard's owner
    quint64 settled = 0;    // the newest generation whose content is known
    bool reading = false;
    bool ownerLeft = false;
};

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open(OwnClient own)
{
    const auto [connection, root] = XcbScreenConnection::open();
    if (connection == nullptr) {
        return nullptr;
    }
    // The reply belongs to xcb's cache and must not be freed.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes == nullptr || !xfixes->present) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // XFIXES expects a client to state its version before its other requests.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
    const int wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!version || version->major_version < 1 || wakeDescriptor < 0) {
        if (wakeDescriptor >= 0) {
            ::close(wakeDescriptor);
        }
        xcb_disconnect(connection);
        return nullptr;
    }

    auto x = std::make_unique<Connection>(connection, root, own);
    // Set before the thread starts, since handle() recognises the selection events by it.
    x->xfixesEvent = xfixes->first_event;
    // Another clipboard manager may hold the selection; the changes are
    // followed all the same.
    x->manager.take();
    // The last two masks report a clipboard that lost its owner because the window or its client
    // went away; nobody sets a new owner then, and the first mask alone would stay silent.
    xcb_xfixes_select_selection_input(connection, root, x->atoms.clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    return std::unique_ptr<X11ClipboardReader>(
        new X11ClipboardReader(std::move(x), wakeDescriptor));
}

// run() may begin before this constructor returns, so open() finishes the whole setup of the
// connection first.
X11ClipboardReader::X11ClipboardReader(std::unique_ptr<Connection> connection, int wakeDescriptor)
    : m_x(std::move(connection)), m_wakeDescriptor(wakeDescriptor), m_thread([this] { run(); })
{
}

// The wake also reaches a read under way, whose stop check sees the flag. Only after the join is
// the descriptor no longer in use.
X11ClipboardReader::~X11ClipboardReader()
{
    m_stopping = true;
    wake(m_wakeDescriptor);
    m_thread.join();
    ::close(m_wakeDescriptor);
}

// Only the newest number is kept: if 8 follows 7 before the thread looks, 7 is not read, and a
// read of 7 under way is stopped without finished(). A number must differ from the one before, and
// 0 counts as already served.
void X11ClipboardReader::read(quint64 request)
{
    m_requested = request;
    wake(m_wakeDescriptor);
}

void X11ClipboardReader::run()
{
    xcb_connection_t* connection = m_x->connection;
    quint64 served = 0;
    for (;;) {
        // Also what the round trips of the last read brought in: xcb keeps it
        // queued, and the socket has nothing more to wake the poll below.
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const XcbEvent event(raw);
            m_x->handle(*this, event.get());
        }
        const Clock::time_point now = Clock::now();
        m_x->windows.expire(now);
        m_x->manager.expire(now);
        xcb_flush(connection);
        if (m_stopping) {
            return;
        }
        if (xcb_connection_has_error(connection)) {
            Q_EMIT broken();
            return;
        }
        const quint64 request = m_requested;
        if (request != served) {
            served = request;
            readOnce(request);
            // Starts over rather than polling, so that events queued during the read are handled
            // and `now` is taken afresh.
            continue;
        }

        const std::optional<Clock::time_point> next =
            earliest(m_x->windows.nextExpiry(), m_x->manager.nextExpiry());
        // Rounded up to whole milliseconds, so the wait doesn't end just short of the deadline and
        // spin.
        const int timeout =
            next ? int(std::max<long long>(
                       0, std::chrono::ceil<std::chrono::milliseconds>(*next - now).count()))
                 : -1;
        pollfd descriptors[] = {{m_wakeDescriptor, POLLIN, 0},
                                {xcb_get_file_descriptor(connection), POLLIN, 0}};
        ::poll(descriptors, 2, timeout);
        uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeDescriptor, &wakes, sizeof wakes);
    }
}

void X11ClipboardReader::readOnce(quint64 request)
{
    // Taken before the read: the owner may change meanwhile, and the result must not settle a
    // content that appeared later.
    const quint64 generation = m_x->generation;
    m_x->reading = true;
    m_x->ownerLeft = false;
    X11ReadResult result;
    bool superseded = false;
    try {
        X11SelectionTransfer transfer(
            m_x->connection, m_x->atoms, m_x->windows, m_wakeDescriptor,
            [this, request]() -> std::optional<X11ReadStopped::Reason> {
                // Tested before the owner's leaving, so a read that is both replaced and orphaned
                // counts as superseded and reports no result.
                if (m_stopping || m_requested != request) {
                    return X11ReadStopped::superseded;
                }
                if (m_x->ownerLeft) {
                    return X11ReadStopped::ownerLeft;
                }
                return std::nullopt;
            },
            [this](const xcb_generic_event_t* event) { m_x->handle(*this, event); });
        result = transfer.run();
    } catch (const X11ReadStopped& stopped) {
        switch (stopped.reason) {
        case X11ReadStopped::superseded:
            superseded = true;
            break;
        case X11ReadStopped::ownerLeft:
            result.outcome = Outcome::nothing;
            break;
        case X11ReadStopped::timedOut:
            result.outcome = Outcome::timedOut;
            break;
        case X11ReadStopped::tooLarge:
            result.outcome = Outcome::tooLarge;
            break;
        case X11ReadStopped::broken:
            result.outcome = Outcome::failed;
            break;
        }
    }
    // Cleared before the signals, so that a later emptying is told directly by handle().
    m_x->reading = false;
    // A superseded read settles nothing; the read that replaces it does so for its own generation,
    // which covers the earlier ones.
    if (!superseded) {
        finish(request, generation, std::move(result));
    }
    // Comes after finished(), so the listener hears the end of the read first and the emptying
    // second. A new owner in between has cleared the flag, and nothing is told.
    if (m_x->ownerLeft) {
        m_x->ownerLeft = false;
        Q_EMIT abandoned();
    }
}

void X11ClipboardReader::finish(quint64 request, quint64 generation, X11ReadResult result)
{
    // Its header read here, with the transfer's window already handed back,
    // so that the user-interface thread only takes the finished picture.
    ClipboardImage image;
    if (result.outcome == Outcome::image) {
        // Bytes that can't be described as a picture turn the result into `nothing`, so finished()
        // doesn't announce an image without one.
        std::optional<ClipboardImage> decoded =
            ClipboardImageDecoder::describe(result.imageType, result.imageBytes);
        if (decoded) {
            image = std::move(*decoded);
        } else {
            result.outcome = Outcome::nothing;
        }
    }
    // The clipboard keeper gives back text only.
    m_x->settle(generation, result.outcome == Outcome::text);
    Q_EMIT finished(request, result.outcome, result.text, image);
}
