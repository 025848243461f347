#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

struct xcb_connection_t;

// Reads the text on the X11 clipboard on a thread of its own, over a
// connection of its own, so that an owner that answers slowly or never holds
// up nothing but this thread. Each read keeps the limits of
// ClipboardReadLimits; asking for a new read abandons the one under way at
// once, so a hung owner never delays the next change.
class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        text,
        noText,   // nothing readable as text: an image, files, an empty offer
        secret,   // marked by a password manager: never to be recorded
        timedOut, // the owner did not answer within the limits
        tooLarge, // larger than ClipboardReadLimits::defaultMaximumBytes
        failed,   // the connection to the X server broke
    };
    Q_ENUM(Outcome)

    // Nothing when no X server answers on $DISPLAY.
    static std::unique_ptr<X11ClipboardReader> open();
    ~X11ClipboardReader() override;

    // Starts reading the clipboard as it is now; returns at once. A read
    // asked for earlier and not finished yet is abandoned without a result.
    void read(quint64 request);

Q_SIGNALS:
    // Emitted from the reader's thread, once per read that was not abandoned.
    void finished(quint64 request, X11ClipboardReader::Outcome outcome, const QString& text);

private:
    X11ClipboardReader(xcb_connection_t* connection, quint32 root, int wakeDescriptor);
    void run();

    xcb_connection_t* m_connection;
    quint32 m_root;
    int m_wakeDescriptor;
    std::atomic<quint64> m_requested{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
