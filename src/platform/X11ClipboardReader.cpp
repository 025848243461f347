#include "platform/X11ClipboardReader.h"

#include "platform/ClipboardReadLimits.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Outcome = X11ClipboardReader::Outcome;

constexpr qint64 mebibyte = 1024 * 1024;

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbPointer = std::unique_ptr<T, FreeDeleter>;

struct Atoms
{
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t passwordManagerHint = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    // Text targets, most exact first; the last one is Latin-1.
    QList<xcb_atom_t> text;
    xcb_atom_t latin1 = XCB_ATOM_STRING;
};

xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const XcbPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Atoms internAtoms(xcb_connection_t* connection)
{
    Atoms atoms;
    atoms.clipboard = intern(connection, "CLIPBOARD");
    atoms.targets = intern(connection, "TARGETS");
    atoms.incr = intern(connection, "INCR");
    atoms.passwordManagerHint = intern(connection, "x-kde-passwordManagerHint");
    atoms.property = intern(connection, "WRENFOLD_CLIPBOARD");
    atoms.text = {intern(connection, "text/plain;charset=utf-8"), intern(connection, "UTF8_STRING"),
                  intern(connection, "text/plain"), XCB_ATOM_STRING};
    return atoms;
}

// Why a transfer ended early.
struct Stopped
{
    enum Reason
    {
        timedOut,
        superseded,
        broken,
        tooLarge,
    } reason;
};

struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray data;
};

// One read of the clipboard, on a window of its own: events about an
// abandoned read's window can never be taken for this one's.
class Transfer
{
public:
    Transfer(xcb_connection_t* connection, const Atoms& atoms, xcb_window_t root,
             int wakeDescriptor, std::function<bool()> superseded)
        : m_connection(connection), m_atoms(atoms), m_window(xcb_generate_id(connection)),
          m_wakeDescriptor(wakeDescriptor), m_superseded(std::move(superseded))
    {
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &eventMask);
    }

    ~Transfer()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Throws Stopped.
    std::pair<Outcome, QString> run()
    {
        const Property targets =
            convert(m_atoms.targets, SteadyClock::now() + ClipboardReadLimits::targetsTimeout);
        QList<xcb_atom_t> offered(targets.data.size() / qsizetype(sizeof(xcb_atom_t)));
        std::memcpy(offered.data(), targets.data.constData(),
                    size_t(offered.size()) * sizeof(xcb_atom_t));

        if (offered.contains(m_atoms.passwordManagerHint)) {
            const Property hint = convert(m_atoms.passwordManagerHint,
                                          SteadyClock::now() + ClipboardReadLimits::targetsTimeout);
            if (hint.data == "secret")
                return {Outcome::secret, {}};
        }

        const auto target = std::find_if(m_atoms.text.cbegin(), m_atoms.text.cend(),
                                         [&](xcb_atom_t atom) { return offered.contains(atom); });
        if (target == m_atoms.text.cend())
            return {Outcome::noText, {}};

        const SteadyClock::time_point started = SteadyClock::now();
        Property data = convert(*target, started + ClipboardReadLimits::dataTimeout);
        if (data.type == m_atoms.incr)
            data.data = receiveIncrementally(started);
        else if (data.type == XCB_ATOM_NONE)
            return {Outcome::noText, {}};
        // Some owners count the C string's terminator as part of the text.
        if (data.data.endsWith('\0'))
            data.data.chop(1);
        return {Outcome::text, *target == m_atoms.latin1 ? QString::fromLatin1(data.data)
                                                         : QString::fromUtf8(data.data)};
    }

private:
    using Event = XcbPointer<xcb_generic_event_t>;

    // Asks the owner for `target`; an owner that refuses gives a property of
    // type none.
    Property convert(xcb_atom_t target, SteadyClock::time_point deadline)
    {
        xcb_convert_selection(m_connection, m_window, m_atoms.clipboard, target, m_atoms.property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        const Event event = waitFor(
            [this](const xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                return notify->requestor == m_window && notify->selection == m_atoms.clipboard;
            },
            deadline);
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property ==
            XCB_ATOM_NONE)
            return {};
        return takeProperty();
    }

    // Reads and deletes the window's property; the size is asked first, so an
    // offer over the limit is refused before a byte of it is copied.
    Property takeProperty()
    {
        const XcbPointer<xcb_get_property_reply_t> size(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, m_window, m_atoms.property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                   nullptr));
        if (!size)
            throw Stopped{Stopped::broken};
        if (qint64(size->bytes_after) > ClipboardReadLimits::defaultMaximumBytes)
            throw Stopped{Stopped::tooLarge};
        const XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_window, m_atoms.property, XCB_GET_PROPERTY_TYPE_ANY,
                             0, (size->bytes_after + 3) / 4),
            nullptr));
        if (!reply)
            throw Stopped{Stopped::broken};
        return {reply->type,
                QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()))};
    }

    // The INCR protocol: each deletion of the property asks for the next
    // piece, and an empty piece ends the text.
    QByteArray receiveIncrementally(SteadyClock::time_point started)
    {
        QByteArray data;
        SteadyClock::time_point deadline = SteadyClock::now() + ClipboardReadLimits::dataTimeout;
        for (;;) {
            waitFor(
                [this](const xcb_generic_event_t* event) {
                    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto* notify =
                        reinterpret_cast<const xcb_property_notify_event_t*>(event);
                    return notify->window == m_window && notify->atom == m_atoms.property &&
                           notify->state == XCB_PROPERTY_NEW_VALUE;
                },
                deadline);
            const Property piece = takeProperty();
            if (piece.data.isEmpty())
                return data;
            if (data.size() + piece.data.size() > ClipboardReadLimits::defaultMaximumBytes)
                throw Stopped{Stopped::tooLarge};
            data += piece.data;
            const SteadyClock::duration earned =
                ClipboardReadLimits::timePerMebibyte * int(data.size() / mebibyte);
            deadline = std::min<SteadyClock::time_point>(
                SteadyClock::now() + ClipboardReadLimits::dataTimeout,
                started + ClipboardReadLimits::dataTimeout + earned);
        }
    }

    Event waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                  SteadyClock::time_point deadline)
    {
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
                Event event(raw);
                if (wanted(event.get()))
                    return event;
            }
            if (xcb_connection_has_error(m_connection))
                throw Stopped{Stopped::broken};
            if (m_superseded())
                throw Stopped{Stopped::superseded};
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0)
                throw Stopped{Stopped::timedOut};
            pollfd descriptors[] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                                    {m_wakeDescriptor, POLLIN, 0}};
            ::poll(descriptors, 2, int(left.count()));
        }
    }

    xcb_connection_t* m_connection;
    const Atoms& m_atoms;
    xcb_window_t m_window;
    int m_wakeDescriptor;
    std::function<bool()> m_superseded;
};

} // namespace

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const int wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (screens.rem == 0 || wakeDescriptor < 0) {
        if (wakeDescriptor >= 0)
            ::close(wakeDescriptor);
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11ClipboardReader>(
        new X11ClipboardReader(connection, screens.data->root, wakeDescriptor));
}

X11ClipboardReader::X11ClipboardReader(xcb_connection_t* connection, quint32 root,
                                       int wakeDescriptor)
    : m_connection(connection), m_root(root), m_wakeDescriptor(wakeDescriptor),
      m_thread([this] { run(); })
{
}

X11ClipboardReader::~X11ClipboardReader()
{
    m_stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
    m_thread.join();
    ::close(m_wakeDescriptor);
    xcb_disconnect(m_connection);
}

void X11ClipboardReader::read(quint64 request)
{
    m_requested = request;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
}

void X11ClipboardReader::run()
{
    const Atoms atoms = internAtoms(m_connection);
    quint64 served = 0;
    for (;;) {
        pollfd descriptors[] = {{m_wakeDescriptor, POLLIN, 0},
                                {xcb_get_file_descriptor(m_connection), POLLIN, 0}};
        ::poll(descriptors, 2, -1);
        uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeDescriptor, &wakes, sizeof wakes);
        // Events left over from abandoned reads.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        if (m_stopping)
            return;
        const quint64 request = m_requested;
        if (request == served)
            continue;
        served = request;
        if (xcb_connection_has_error(m_connection)) {
            Q_EMIT finished(request, Outcome::failed, {});
            continue;
        }

        std::pair<Outcome, QString> result;
        try {
            Transfer transfer(m_connection, atoms, m_root, m_wakeDescriptor,
                              [this, request] { return m_stopping || m_requested != request; });
            result = transfer.run();
        } catch (const Stopped& stopped) {
            switch (stopped.reason) {
            case Stopped::superseded:
                continue;
            case Stopped::timedOut:
                result = {Outcome::timedOut, {}};
                break;
            case Stopped::tooLarge:
                result = {Outcome::tooLarge, {}};
                break;
            case Stopped::broken:
                result = {Outcome::failed, {}};
                break;
            }
        }
        Q_EMIT finished(request, result.first, result.second);
    }
}
