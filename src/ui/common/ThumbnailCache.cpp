// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ThumbnailCache.h"

#include <QImage>

namespace {

// QCache counts costs in an int: the budget is kept in kibibytes.
constexpr qsizetype costUnit = 1024;

QSize pictureSize(const ClipboardImage& image)
{
    if (image.width > 0 && image.height > 0) {
        return {image.width, image.height};
    }
    // Without a recorded size the thumbnail's own proportions stand in.
    return QImage::fromData(image.thumbnail, "PNG").size();
}

} // namespace

ThumbnailCache::ThumbnailCache(qsizetype budgetBytes)
    : m_pixmaps(static_cast<int>(std::max<qsizetype>(budgetBytes / costUnit, 1)))
{
}

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

QSize ThumbnailCache::shownSize(const ClipboardImage& image, QSize box)
{
    const QSize picture = pictureSize(image);
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    if (picture.width() <= box.width() && picture.height() <= box.height()) {
        return picture;
    }
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QPixmap ThumbnailCache::pixmap(const ClipboardItem& item, QSize box, qreal devicePixelRatio)
{
    if (!item.isImage() || item.isSensitive || item.image.thumbnail.isEmpty()) {
        return {};
    }
    const QSize shown = shownSize(item.image, box);
    if (shown.isEmpty()) {
        return {};
    }
    const QSize deviceSize(qRound(shown.width() * devicePixelRatio),
                           qRound(shown.height() * devicePixelRatio));
    const Key key{item.id, deviceSize};
    if (const QPixmap* kept = m_pixmaps.object(key)) {
        return *kept;
    }
    QPixmap result;
    const QImage thumbnail = QImage::fromData(item.image.thumbnail, "PNG");
    if (!thumbnail.isNull()) {
        result = QPixmap::fromImage(
            thumbnail.size() == deviceSize
                ? thumbnail
                : thumbnail.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        result.setDevicePixelRatio(devicePixelRatio);
    }
    // A thumbnail that cannot be read is kept too, so that it is not read
    // again with every repaint.
    const qsizetype bytes = qsizetype(deviceSize.width()) * deviceSize.height() * 4;
    m_pixmaps.insert(key, new QPixmap(result),
                     static_cast<int>(std::max<qsizetype>(bytes / costUnit, 1)));
    return result;
}
