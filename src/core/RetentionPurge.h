// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"

#include <QList>

class ClipboardStorageEngine;

namespace RetentionPurge {

// Deletes the items older than `retentionDays` and tells what changed, with
// `added` as the items just recorded: the deleted ones as removed, or a full
// reload when the engine cannot tell which went. A purge that fails deleted
// nothing.
HistoryChange run(ClipboardStorageEngine& engine, int retentionDays,
                  const QList<ClipboardItem>& added = {});

} // namespace RetentionPurge
