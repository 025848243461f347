#pragma once

#include "core/ClipboardItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

// What one change of the store did to the stored history, so that a view can
// follow it without reading the whole history again.
struct HistoryChange
{
    // Items recorded, in the order they were stored.
    QList<ClipboardItem> added;
    // Ids of items deleted.
    QSet<QUuid> removed;
    // Ids whose sensitivity was set, with the value each has now.
    QHash<QUuid, bool> sensitivity;
    // Something else changed as well, or the store cannot tell what did: the
    // history must be read again.
    bool needsFullReload = true;

    static HistoryChange adding(const ClipboardItem& item) { return {{item}, {}, {}, false}; }
    static HistoryChange removing(const QSet<QUuid>& ids) { return {{}, ids, {}, false}; }
    static HistoryChange marking(const QSet<QUuid>& ids, bool isSensitive)
    {
        HistoryChange change{{}, {}, {}, false};
        for (const QUuid& id : ids) {
            change.sensitivity.insert(id, isSensitive);
        }
        return change;
    }

    // Gives the items of `items` named in `sensitivity` their new value.
    void applySensitivityTo(QList<ClipboardItem>& items) const
    {
        if (sensitivity.isEmpty()) {
            return;
        }
        for (ClipboardItem& item : items) {
            if (const auto changed = sensitivity.constFind(item.id);
                changed != sensitivity.cend()) {
                item.isSensitive = *changed;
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
