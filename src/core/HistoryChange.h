#pragma once

#include "core/ClipboardItem.h"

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
    // Something else changed as well, or the store cannot tell what did: the
    // history must be read again.
    bool needsFullReload = true;

    static HistoryChange adding(const ClipboardItem& item) { return {{item}, {}, false}; }
    static HistoryChange removing(const QSet<QUuid>& ids) { return {{}, ids, false}; }
};
