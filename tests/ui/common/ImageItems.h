// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace ImageItems {

// A PNG of one colour.
inline QByteArray png(QSize size, const QColor& color = QColor(40, 120, 200))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture item as lists hold it: its caption, its size and its thumbnail,
// without the picture's own bytes.
inline ClipboardItem item(QSize size, double createdAt = 1709733600.0, bool isSensitive = false)
{
    ClipboardItem result = ClipboardItem::create(
        QStringLiteral("Image %1 \u00d7 %2 (PNG)").arg(size.width()).arg(size.height()), createdAt);
    result.isSensitive = isSensitive;
    result.image.mimeType = QStringLiteral("image/png");
    result.image.width = size.width();
    result.image.height = size.height();
    result.image.thumbnail = png(size.scaled(ClipboardImage::thumbnailEdge,
                                             ClipboardImage::thumbnailEdge, Qt::KeepAspectRatio)
                                     .boundedTo(size));
    return result;
}

} // namespace ImageItems
