// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <cmath>

// What one change of the store did to the stored history, so that a view can
// follow it without reading the whole history again.
struct HistoryChange
{
    // Items deleted, by id, with the time each was created, so that a view
    // knows their days without having read them.
    using Removed = QHash<QUuid, double>;

    // Items recorded, in the order they were stored.
    QList<ClipboardItem> added;
    Removed removed;
    // Ids whose sensitivity was set, with the value each has now.
    QHash<QUuid, bool> sensitivity;
    // Something else changed as well, or the store cannot tell what did: the
    // history must be read again.
    bool needsFullReload = true;
    // Ids whose picture got its thumbnail, made after the picture was stored,
    // with that thumbnail.
    QHash<QUuid, QByteArray> thumbnails{};

    // A change that changed nothing: a write that failed.
    static HistoryChange none() { return {{}, {}, {}, false}; }
    static HistoryChange adding(const ClipboardItem& item) { return {{item}, {}, {}, false}; }
    static HistoryChange removing(const Removed& removed) { return {{}, removed, {}, false}; }
    static HistoryChange thumbnailing(const QUuid& id, const QByteArray& thumbnail)
    {
        return {{}, {}, {}, false, {{id, thumbnail}}};
    }
    static HistoryChange marking(const QSet<QUuid>& ids, bool isSensitive)
    {
        HistoryChange change{{}, {}, {}, false};
        for (const QUuid& id : ids) {
            change.sensitivity.insert(id, isSensitive);
        }
        return change;
    }

    QSet<QUuid> removedIds() const
    {
        QSet<QUuid> ids;
        ids.reserve(removed.size());
        for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
            ids.insert(it.key());
        }
        return ids;
    }

    // The local midnight of the day that holds an item created at `createdAt`.
    static QDateTime dayOf(double createdAt)
    {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(createdAt * 1000.0)))
            .date()
            .startOfDay();
    }

    // Gives the items of `items` named in `sensitivity` their new value, and
    // those named in `thumbnails` their thumbnail: what changes in items a
    // view already holds.
    void applyTo(QList<ClipboardItem>& items) const
    {
        if (sensitivity.isEmpty() && thumbnails.isEmpty()) {
            return;
        }
        for (ClipboardItem& item : items) {
            if (const auto changed = sensitivity.constFind(item.id);
                changed != sensitivity.cend()) {
                item.isSensitive = *changed;
            }
            if (const auto made = thumbnails.constFind(item.id); made != thumbnails.cend()) {
                item.image.thumbnail = *made;
            }
        }
    }

    // Takes the items named in `ids` out of `items` and their ids out of
    // `notFound`; answers whether any went.
    static bool removeFrom(QList<ClipboardItem>& items, const QSet<QUuid>& ids,
                           QSet<QUuid>& notFound)
    {
        return items.removeIf([&](const ClipboardItem& item) {
            if (!ids.contains(item.id)) {
                return false;
            }
            notFound.remove(item.id);
            return true;
        }) > 0;
    }
};
