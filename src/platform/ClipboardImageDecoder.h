// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Turns the bytes of a copied picture into the ClipboardImage the store
// keeps: its size and a small PNG thumbnail. Decoding a large picture takes a
// good part of a second, so the clipboard readers call this on their own
// threads, never on the user-interface thread; it touches no shared state and
// may run on any thread.
class ClipboardImageDecoder
{
public:
    // The image types read from a clipboard, best first: PNG, then the other
    // raster types this system's image plugins read.
    static const QList<QByteArray>& readableMimeTypes();
    // The best readable type among `offered`; empty when there is none.
    static QByteArray preferredMimeType(const QList<QByteArray>& offered);

    // The picture `bytes` hold, taken as `mimeType`, with its thumbnail and
    // without a digest; nothing when they cannot be decoded (broken, of an
    // unknown type, or too large to decode at all).
    static std::optional<ClipboardImage> decode(const QByteArray& mimeType,
                                                const QByteArray& bytes);
    // The picture encoded as PNG, for a clipboard that offers it besides its
    // original type; empty when it cannot be decoded.
    static QByteArray toPng(const ClipboardImage& image);

    static const QByteArray& pngMimeType();

    // The most pixels a picture may have. A format decoded whole (PNG) is
    // stopped sooner by Qt's allocation limit (128 MB: about 33 million
    // pixels), but one decoded at a fraction of its size (JPEG) is not, and a
    // few kilobytes of it can claim enough pixels to hold the reader's thread
    // for seconds. Ten thousand square; the largest screens are 7680 × 4320.
    static constexpr qint64 maximumPixels = qint64(10000) * 10000;
};
