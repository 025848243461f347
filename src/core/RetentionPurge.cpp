// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RetentionPurge.h"

#include "core/ClipboardStorageEngine.h"
#include "core/StorageError.h"

namespace RetentionPurge {

// Purges through the engine and turns the outcome into one HistoryChange, which carries the added
// items whether or not the purge succeeds.
HistoryChange run(ClipboardStorageEngine& engine, int retentionDays,
                  const QList<ClipboardItem>& added)
{
    HistoryChange change = HistoryChange::none();
    change.added = added;
    try {
        engine.purgeExpiredItems(retentionDays);
    } catch (const StorageError&) {
        return change;
    }
    // Asked only after a purge that succeeded; an empty answer still counts as known, and only a
    // missing one forces the reload.
    if (const std::optional<HistoryChange::Removed> removed = engine.lastRemoved()) {
        change.removed = *removed;
    } else {
        change.needsFullReload = true;
    }
    return change;
}

} // namespace RetentionPurge
