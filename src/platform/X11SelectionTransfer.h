// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PieceDecoder.h"
#include "platform/X11Atoms.h"
#include "platform/X11ClipboardReader.h"
#include "platform/XcbReply.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class X11RequestorWindows;

// Why a read ended without a result of its own; thrown by the transfer.
struct X11ReadStopped
{
    enum Reason
    {
        superseded, // a newer read was asked for
        ownerLeft,  // the clipboard was left empty while it was read
        timedOut,
        tooLarge,
        broken,
    } reason;
};

// What one read found: the text, or the bytes of a picture still to decode.
struct X11ReadResult
{
    X11ClipboardReader::Outcome outcome = X11ClipboardReader::Outcome::nothing;
    QString text;
    QByteArray imageType;
    QByteArray imageBytes;
};

// One read of the clipboard's text or picture, on a window lent by X11RequestorWindows
// and handed back (or retired, when the owner may still write to it) at the
// end. Events that are not about this read go to `elsewhere` as they come, so
// that the connection's other work goes on while the read waits.
class X11SelectionTransfer
{
public:
    using Clock = std::chrono::steady_clock;
    // Asked whenever the read waits: a reason to stop it early, or nothing.
    using Interruption = std::function<std::optional<X11ReadStopped::Reason>()>;
    using EventSink = std::function<void(const xcb_generic_event_t*)>;

    X11SelectionTransfer(xcb_connection_t* connection, const X11Atoms& atoms,
                         X11RequestorWindows& windows, int wakeDescriptor,
                         Interruption interruption, EventSink elsewhere);
    ~X11SelectionTransfer();

    X11SelectionTransfer(const X11SelectionTransfer&) = delete;
    X11SelectionTransfer& operator=(const X11SelectionTransfer&) = delete;

    // Text when any text type is offered, else a picture of the best image
    // type offered. Throws X11ReadStopped.
    X11ReadResult run();

private:
    using Property = XcbReply<xcb_get_property_reply_t>;

    // The owner's answer: nothing when it refused.
    Property convert(xcb_atom_t target, Clock::time_point deadline);
    QByteArray convertSmall(xcb_atom_t target);
    // Reads and deletes the window's property, which may hold at most
    // `room` bytes.
    Property takeProperty(qint64 room);
    // Reads `target` into a Sink, which is made with the number of bytes the
    // owner announced and is given each piece as it comes (see PieceDecoder);
    // nothing when the owner refused.
    template <typename Sink, typename MakeSink>
    std::optional<Sink> receive(xcb_atom_t target, MakeSink makeSink);
    void receiveIncrementally(const std::function<void(const char*, int)>& append,
                              Clock::time_point started);
    XcbEvent waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                     Clock::time_point deadline);

    enum class Waiting
    {
        nothing,
        answer,
        pieces,
    };

    xcb_connection_t* m_connection;
    const X11Atoms& m_atoms;
    X11RequestorWindows& m_windows;
    xcb_window_t m_window;
    int m_wakeDescriptor;
    Interruption m_interruption;
    EventSink m_elsewhere;
    // What the owner may still send to the window.
    Waiting m_waiting = Waiting::nothing;
};
