// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"
#include "platform/ClipboardReadLimits.h"
#include "platform/PipeReader.h"
#include "platform/WaylandDataControl.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Reads what one clipboard offer holds, as the store wants it: first the
// password manager's hint (when offered), then the text in the best of the
// text types, or, when no text type is offered, the picture in the best image
// type, its header read on the thread this object lives on. The offer stays owned by
// the caller.
class WaylandSelectionRead final : public QObject
{
    Q_OBJECT

public:
    // The text types we read, best first; the same ones we offer when we write.
    static const QList<QByteArray>& textMimeTypes();
    static const QByteArray& passwordManagerHint();

    // Starts the read at once; `flush` sends our requests to the compositor.
    WaylandSelectionRead(DataControlDevice& device, DataControlDevice::Offer offer,
                         const QList<QByteArray>& offeredTypes, const ClipboardReadLimits& limits,
                         std::function<void()> flush, QObject* parent = nullptr);

Q_SIGNALS:
    // Emitted once: the text or the picture, or neither for other, secret,
    // too large, unreadable or unanswered content.
    void finished(const std::optional<QString>& text, const std::optional<ClipboardImage>& image);

private:
    void readContent();
    bool receive(const QByteArray& mimeType, qsizetype maximumBytes,
                 void (WaylandSelectionRead::*onDone)(PipeReader::Outcome, const QByteArray&));
    void hintRead(PipeReader::Outcome outcome, const QByteArray& data);
    void textRead(PipeReader::Outcome outcome, const QByteArray& data);
    void imageRead(PipeReader::Outcome outcome, const QByteArray& data);
    // One line on standard output for a read given up over a limit, as the
    // X11 clipboard's reads say.
    void report(PipeReader::Outcome outcome) const;
    void finish(const std::optional<QString>& text,
                const std::optional<ClipboardImage>& image = std::nullopt);

    DataControlDevice& m_device;
    DataControlDevice::Offer m_offer;
    QList<QByteArray> m_offeredTypes;
    QByteArray m_imageType;
    ClipboardReadLimits m_limits;
    std::function<void()> m_flush;
    PipeReader* m_pipe = nullptr;
};
