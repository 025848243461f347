// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QCache>
#include <QHashFunctions>
#include <QPixmap>
#include <QSize>
#include <QUuid>

// Turns the PNG thumbnails that lists hold into pixmaps for the rows being
// painted, and keeps the newest of them. A list of hundreds of pictures thus
// decodes only what is on screen, once. A sensitive item's thumbnail is never
// decoded: its row shows the mask, and its picture stays out of the
// interface's memory until someone asks to see it.
class ThumbnailCache
{
public:
    // Enough for a few screens full of rows at twice the scale.
    static constexpr qsizetype defaultBudgetBytes = 8 * 1024 * 1024;

    explicit ThumbnailCache(qsizetype budgetBytes = defaultBudgetBytes);

    // The one the lists share.
    static ThumbnailCache& shared();

    // How large the picture shows in `box` (logical pixels): its proportions
    // kept, never larger than the picture itself.
    static QSize shownSize(const ClipboardImage& image, QSize box);

    // The item's picture at shownSize() for `devicePixelRatio`; a null pixmap
    // for a text, a sensitive item or a thumbnail that cannot be read.
    QPixmap pixmap(const ClipboardItem& item, QSize box, qreal devicePixelRatio);

    // Pixmaps kept.
    qsizetype count() const { return m_pixmaps.count(); }
    void clear() { m_pixmaps.clear(); }

private:
    struct Key
    {
        QUuid id;
        QSize deviceSize;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.id, key.deviceSize.width(), key.deviceSize.height());
        }
    };

    QCache<Key, QPixmap> m_pixmaps;
};
