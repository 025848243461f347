// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

struct xcb_connection_t;
struct X11ReadResult;

// Reads the text or picture on the X11 clipboard on a thread of its own, over a
// connection of its own, so that an owner that answers slowly or never holds
// up nothing but this thread. The same connection hears of every change of
// the clipboard's owner (XFixes), and answers as the desktop's clipboard
// manager. Each read keeps the limits of ClipboardReadLimits; asking for a new
// read abandons the one under way at once, so a hung owner never delays the
// next change.
class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        text,
        image,    // no text but a picture, its header read on the reader's thread
        nothing,  // nothing to record: files, an empty offer, an unreadable picture
        secret,   // marked by a password manager: never to be recorded
        timedOut, // the owner did not answer within the limits
        tooLarge, // larger than ClipboardReadLimits::defaultMaximumBytes
        failed,   // the connection to the X server broke
    };
    Q_ENUM(Outcome)

    // The X client whose windows are ours: the clipboard taken by one of them
    // is a write of our own, not a change to read. X gives each client a base
    // and mask of the ids it may create.
    struct OwnClient
    {
        quint32 base = 0;
        quint32 mask = 0;
    };

    // Nothing when no X server answers on $DISPLAY or it lacks XFixes.
    static std::unique_ptr<X11ClipboardReader> open(OwnClient own);
    ~X11ClipboardReader() override;

    // Starts reading the clipboard as it is now; returns at once. A read
    // asked for earlier and not finished yet is abandoned without a result.
    void read(quint64 request);

Q_SIGNALS:
    // All emitted from the reader's thread.
    // Another application took the clipboard.
    void taken();
    // The clipboard was left empty: its owner gave it up or quit. A read of
    // that owner's content still under way finishes first.
    void abandoned();
    // Once per read that was not abandoned; `text` and `image` are filled in
    // for their outcomes.
    void finished(quint64 request, X11ClipboardReader::Outcome outcome, const QString& text,
                  const ClipboardImage& image);
    // The connection to the X server broke; nothing is emitted after it.
    void broken();

private:
    // The connection and everything only the reader's thread touches.
    struct Connection;
    X11ClipboardReader(std::unique_ptr<Connection> connection, int wakeDescriptor);
    void run();
    void readOnce(quint64 request);
    void finish(quint64 request, quint64 generation, X11ReadResult result);

    std::unique_ptr<Connection> m_x;
    int m_wakeDescriptor;
    std::atomic<quint64> m_requested{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
