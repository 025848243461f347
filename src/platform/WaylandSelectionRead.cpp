// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandSelectionRead.h"

#include "platform/ClipboardImageDecoder.h"

#include <QTimer>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

const QList<QByteArray>& WaylandSelectionRead::textMimeTypes()
{
    static const QList<QByteArray> types{QByteArrayLiteral("text/plain;charset=utf-8"),
                                         QByteArrayLiteral("text/plain"),
                                         QByteArrayLiteral("UTF8_STRING")};
    return types;
}

const QByteArray& WaylandSelectionRead::passwordManagerHint()
{
    static const QByteArray hint = QByteArrayLiteral("x-kde-passwordManagerHint");
    return hint;
}

WaylandSelectionRead::WaylandSelectionRead(DataControlDevice& device,
                                           DataControlDevice::Offer offer,
                                           const QList<QByteArray>& offeredTypes,
                                           const ClipboardReadLimits& limits,
                                           std::function<void()> flush, QObject* parent)
    : QObject(parent), m_device(device), m_offer(offer), m_offeredTypes(offeredTypes),
      m_limits(limits), m_flush(std::move(flush))
{
    if (m_offeredTypes.contains(passwordManagerHint())) {
        if (receive(passwordManagerHint(), ClipboardReadLimits::hintMaximumBytes,
                    &WaylandSelectionRead::hintRead)) {
            return;
        }
    }
    readContent();
}

void WaylandSelectionRead::readContent()
{
    for (const QByteArray& type : textMimeTypes()) {
        if (m_offeredTypes.contains(type)) {
            if (!receive(type, m_limits.maximumBytes, &WaylandSelectionRead::textRead)) {
                finish(std::nullopt);
            }
            return;
        }
    }
    m_imageType = ClipboardImageDecoder::preferredMimeType(m_offeredTypes);
    if (m_imageType.isEmpty() ||
        !receive(m_imageType, m_limits.maximumBytes, &WaylandSelectionRead::imageRead)) {
        finish(std::nullopt);
    }
}

bool WaylandSelectionRead::receive(const QByteArray& mimeType, qsizetype maximumBytes,
                                   void (WaylandSelectionRead::*onDone)(PipeReader::Outcome,
                                                                        const QByteArray&))
{
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        return false;
    }
    m_device.receive(m_offer, mimeType, fds[1]);
    m_flush();
    // The source holds its own copy of the write end now; ours must go, or
    // the end of the data would never be seen.
    ::close(fds[1]);
    // The previous pipe may be the one whose signal is being delivered.
    if (m_pipe != nullptr) {
        m_pipe->deleteLater();
    }
    m_pipe = new PipeReader(fds[0], maximumBytes, m_limits, this);
    connect(m_pipe, &PipeReader::finished, this, onDone);
    return true;
}

void WaylandSelectionRead::hintRead(PipeReader::Outcome outcome, const QByteArray& data)
{
    switch (outcome) {
    case PipeReader::Outcome::complete:
        if (data == "secret") {
            finish(std::nullopt);
            return;
        }
        break;
    case PipeReader::Outcome::tooLarge:
        // Longer than any value of the hint: not the password manager's.
        break;
    case PipeReader::Outcome::timedOut:
    case PipeReader::Outcome::failed:
        // What the hint would have said is not known: the text may be a
        // password, so the copy is given up as the X11 reader gives it up.
        report(outcome);
        finish(std::nullopt);
        return;
    }
    readContent();
}

void WaylandSelectionRead::textRead(PipeReader::Outcome outcome, const QByteArray& data)
{
    if (outcome != PipeReader::Outcome::complete) {
        report(outcome);
        finish(std::nullopt);
        return;
    }
    finish(QString::fromUtf8(data));
}

void WaylandSelectionRead::imageRead(PipeReader::Outcome outcome, const QByteArray& data)
{
    if (outcome != PipeReader::Outcome::complete) {
        report(outcome);
        finish(std::nullopt);
        return;
    }
    finish(std::nullopt, ClipboardImageDecoder::describe(m_imageType, data));
}

void WaylandSelectionRead::report(PipeReader::Outcome outcome) const
{
    QString line;
    if (outcome == PipeReader::Outcome::timedOut) {
        line = ClipboardReadLimits::timedOutLine();
    } else if (outcome == PipeReader::Outcome::tooLarge) {
        line = m_limits.tooLargeLine();
    } else {
        return;
    }
    // Written whole from this thread: stdio locks the stream for the call.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void WaylandSelectionRead::finish(const std::optional<QString>& text,
                                  const std::optional<ClipboardImage>& image)
{
    // Reported from the event loop, never from inside the constructor or the
    // pipe's own signal, so the owner may delete this object at once.
    QTimer::singleShot(0, this, [this, text, image] { Q_EMIT finished(text, image); });
}
