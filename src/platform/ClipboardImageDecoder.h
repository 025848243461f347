// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Turns the bytes of a copied picture into the ClipboardImage the store
// keeps: its size, read from the picture's header, and a small PNG thumbnail,
// which needs the picture decoded. Decoding a large PNG takes a good part of a
// second, so the thumbnail is made apart, after the picture is stored. Neither
// touches shared state: both may run on any thread, never on the
// user-interface thread for a large picture.
class ClipboardImageDecoder
{
public:
    // The image types read from a clipboard, best first: PNG, then the other
    // raster types this system's image plugins read.
    static const QList<QByteArray>& readableMimeTypes();
    // The best readable type among `offered`; empty when there is none.
    static QByteArray preferredMimeType(const QList<QByteArray>& offered);

    // The picture `bytes` hold, taken as `mimeType`, with the size its header
    // gives, without a digest and, mostly, without a thumbnail; nothing when
    // they have no readable header (of an unknown type, not a picture) or
    // claim too many pixels. A body broken after a sound header is not found
    // here but by thumbnailOf(). Only a format whose header tells no size is
    // decoded whole, and that picture comes with its thumbnail.
    static std::optional<ClipboardImage> describe(const QByteArray& mimeType,
                                                  const QByteArray& bytes);
    // A PNG of the picture no larger than ClipboardImage::thumbnailEdge on
    // either side, turned as its orientation tag says; empty when it cannot
    // be decoded.
    static QByteArray thumbnailOf(const ClipboardImage& image);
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
