// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/X11ClipboardReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Owns the X11 clipboard on a connection and a thread of its own, where Qt
// does not draw on X11 (under XWayland while Qt runs on Wayland), so that no
// request of another program ever waits for the user-interface thread. It
// answers TARGETS, TIMESTAMP and every target it was given, the large ones in
// pieces (INCR), and tells when another program takes the clipboard.
class X11ClipboardOwner final : public QObject
{
    Q_OBJECT

public:
    // Target names (MIME types or X11 names such as UTF8_STRING) with their
    // bytes, in the order offered.
    using Offers = QList<std::pair<QByteArray, QByteArray>>;

    // Nothing when no X server answers on $DISPLAY.
    static std::unique_ptr<X11ClipboardOwner> open();
    ~X11ClipboardOwner() override;

    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    // The text under every name X11 programs ask for it by.
    static Offers textOffers(const QString& text);

    // Takes the clipboard with `offers`; returns at once, with the number
    // that names this content to offerAlso().
    quint64 own(const Offers& offers);
    // Adds a target to the content `content`, as long as that content is
    // still ours; the clipboard is not taken again for it.
    void offerAlso(quint64 content, const QByteArray& target, const QByteArray& bytes);

    // The windows of this connection, which own the clipboard when it is ours.
    X11ClipboardReader::OwnClient client() const { return m_client; }

Q_SIGNALS:
    // Emitted from the owner's thread: another program took the clipboard, or
    // it could not be taken.
    void lost();

private:
    struct Connection;
    // A content to take the clipboard with, or a target to add to one.
    struct Request
    {
        quint64 content;
        Offers offers;
        bool replaces;
    };

    X11ClipboardOwner(std::unique_ptr<Connection> connection, int wakeDescriptor);
    void run();
    void takeRequests();

    std::unique_ptr<Connection> m_x;
    X11ClipboardReader::OwnClient m_client;
    int m_wakeDescriptor;
    std::mutex m_mutex;
    // Handed to the owner's thread under m_mutex.
    QList<Request> m_requests;
    quint64 m_lastContent = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
