// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11ClipboardFollower.h"

#include "platform/ClipboardReadLimits.h"

#include <cstdio>

namespace {

// Keeps the last known clipboard content and decides which of the reader's results still count. A
// taken clipboard starts a read under a new number, and a result is accepted only if it carries
// the newest number; it then replaces the content and changed() is emitted. Own writes and
// abandoned clipboards use up a number too, which makes a read under way stale. When
// m_answeredRequest equals m_readRequest, no result is awaited. A broken reader is replaced and
// connected afresh, with the numbering carried on.
void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// Fails only when the reader cannot be opened, so a follower starts out with a working one.
std::unique_ptr<X11ClipboardFollower> X11ClipboardFollower::open(X11ClipboardReader::OwnClient own)
{
    std::unique_ptr<X11ClipboardReader> reader = X11ClipboardReader::open(own);
    if (!reader) {
        return nullptr;
    }
    return std::unique_ptr<X11ClipboardFollower>(new X11ClipboardFollower(own, std::move(reader)));
}

X11ClipboardFollower::X11ClipboardFollower(X11ClipboardReader::OwnClient own,
                                           std::unique_ptr<X11ClipboardReader> reader)
    : m_own(own), m_reader(std::move(reader))
{
    connectReader();
}

X11ClipboardFollower::~X11ClipboardFollower() = default;

// The connections are queued so that the slots run from the event loop and not inside the reader's
// own signal; onReaderBroken() can therefore destroy the reader that reported. They belong to one
// reader object and must be made again for its successor.
void X11ClipboardFollower::connectReader()
{
    connect(
        m_reader.get(), &X11ClipboardReader::taken, this,
        [this] { m_reader->read(++m_readRequest); }, Qt::QueuedConnection);
    connect(m_reader.get(), &X11ClipboardReader::abandoned, this,
            &X11ClipboardFollower::onAbandoned, Qt::QueuedConnection);
    connect(m_reader.get(), &X11ClipboardReader::finished, this,
            &X11ClipboardFollower::onReadFinished, Qt::QueuedConnection);
    connect(m_reader.get(), &X11ClipboardReader::broken, this,
            &X11ClipboardFollower::onReaderBroken, Qt::QueuedConnection);
}

void X11ClipboardFollower::ownWrite()
{
    // With read 4 under way, both numbers become 5: the result of 4 is then ignored, and an
    // abandonment that follows does not count as an unread copy.
    m_answeredRequest = ++m_readRequest;
}

void X11ClipboardFollower::onReadFinished(quint64 request, X11ClipboardReader::Outcome outcome,
                                          const QString& text, const ClipboardImage& image)
{
    // A newer copy or our own write has overtaken this read; the content and the answered number
    // stay as they are.
    if (request != m_readRequest) {
        return;
    }
    m_answeredRequest = request;
    // Cleared for every outcome, so text and image are never both set.
    m_image.reset();
    using Outcome = X11ClipboardReader::Outcome;
    switch (outcome) {
    case Outcome::text:
        m_text = text;
        break;
    case Outcome::image:
        m_text.reset();
        m_image = image;
        break;
    case Outcome::nothing:
    case Outcome::secret:
        m_text.reset();
        break;
    case Outcome::timedOut:
        m_text.reset();
        writeLine(ClipboardReadLimits::timedOutLine());
        break;
    case Outcome::tooLarge:
        m_text.reset();
        writeLine(ClipboardReadLimits{}.tooLargeLine());
        break;
    case Outcome::failed:
        // The reader says apart that its connection broke.
        m_text.reset();
        break;
    }
    Q_EMIT changed();
}

void X11ClipboardFollower::onAbandoned()
{
    // With read 7 pending and 6 answered, both become 8, so a late result of 7 is dropped. If
    // nothing was pending, the content already read is kept and only abandoned() is emitted.
    if (m_answeredRequest != m_readRequest) {
        // The owner left before its copy could be read: a change without
        // text, so that nothing older is given out in its place.
        m_answeredRequest = ++m_readRequest;
        m_text.reset();
        m_image.reset();
        Q_EMIT changed();
    }
    Q_EMIT abandoned();
}

void X11ClipboardFollower::onReaderBroken()
{
    // The reader's connection alone was closed (by the server, or by a client
    // that killed it) while X itself may still be there.
    m_reader = X11ClipboardReader::open(m_own);
    // The old reader is already gone here, as the assignment replaced it even when opening failed.
    if (!m_reader) {
        Q_EMIT lost();
        return;
    }
    connectReader();
    writeLine(QStringLiteral("[Wrenfold] The clipboard reader lost its connection to the X "
                             "server and was opened again"));
}
