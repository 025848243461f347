// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BulkJobRunner.h"
#include "core/ClipboardItem.h"

#include <QList>
#include <functional>
#include <optional>

// The long history jobs the store hands to BulkJobRunner, each with the
// results of the store's direct operation of the same name.
namespace HistoryJobs {

using ReadProgress = std::function<void(int percent)>;
using LoadItems = std::function<QList<ClipboardItem>(const ReadProgress& reportRead)>;
// Called on the worker: the share of the input read, then nothing while the
// history is replaced.
using PostProgress = std::function<void(std::optional<int> percent)>;
using Visit = std::function<void(const ClipboardItem&)>;
using ItemSource = std::function<void(const Visit&)>;

// Newest first; items with equal times keep their given order.
void sortNewestFirst(QList<ClipboardItem>& items);

// Replaces the history with what `loadItems` reads, then purges by retention;
// when it throws, nothing changes and its what() is the failure. Progress is
// posted at most ten times a second and always at 100.
BulkJobRunner::Job replaceAll(LoadItems loadItems, int retentionDays, PostProgress post);
// Hands `write` the source of every item, newest first.
BulkJobRunner::Job exportAll(std::function<void(const ItemSource&)> write);
BulkJobRunner::Job clearToday();
BulkJobRunner::Job clearAll();

} // namespace HistoryJobs
