// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HistoryJobs.h"

#include "core/ClipboardStorageEngine.h"
#include "core/FreedMemory.h"
#include "core/StorageError.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// The shortest time between two progress reports of an import.
constexpr qint64 progressIntervalMs = 100;

// Swallows StorageError alone; anything else `write` throws leaves the job. The caller isn't told,
// so a job whose write failed still ends without a failure text.
template <typename Write> void absorbFailure(Write write)
{
    try {
        write();
    } catch (const StorageError&) {
        // The views show what the database holds after the job.
    }
}

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

namespace HistoryJobs {

void sortNewestFirst(QList<ClipboardItem>& items)
{
    // Stable, so items created at the same moment keep the order they were loaded in.
    std::stable_sort(
        items.begin(), items.end(),
        [](const ClipboardItem& a, const ClipboardItem& b) { return a.createdAt > b.createdAt; });
}

BulkJobRunner::Job replaceAll(LoadItems loadItems, int retentionDays, PostProgress post)
{
    return [loadItems = std::move(loadItems), retentionDays,
            post = std::move(post)](ClipboardStorageEngine& engine) {
        QList<ClipboardItem> items;
        QElapsedTimer sinceReport;
        // -1 lets the first report through at once, before `sinceReport` has been started and can
        // be read.
        int reported = -1;
        const ReadProgress reportRead = [&](int percent) {
            // After 3 at 0 ms, a 4 at 40 ms is dropped and a 5 at 120 ms is posted; 100 skips the
            // wait, but a repeated 100 is dropped.
            if (percent == reported ||
                (percent < 100 && reported >= 0 && sinceReport.elapsed() < progressIntervalMs))
                return;
            reported = percent;
            sinceReport.start();
            post(percent);
        };
        try {
            items = loadItems(reportRead);
        } catch (const std::exception& error) {
            // The engine has not been touched yet, so the stored history stays as it was.
            return BulkOutcome{false, describe(error)};
        }
        post(std::nullopt);
        sortNewestFirst(items);
        absorbFailure([&] { engine.replaceAllItems(items); });
        // Absorbed separately, so expired items are purged even when the replacement failed and
        // the old history remains.
        absorbFailure([&] { engine.purgeExpiredItems(retentionDays); });
        // Emptied first, since memory the list still held could not be given back below.
        items = {};
        engine.releaseMemory();
        // Given back here, where it was freed.
        FreedMemory::release();
        return BulkOutcome{true, std::nullopt};
    };
}

BulkJobRunner::Job exportAll(std::function<void(const ItemSource&)> write)
{
    return [write = std::move(write)](ClipboardStorageEngine& engine) {
        try {
            // A read failure passes through `write` on its way to the catch, so both kinds are
            // reported alike.
            write([&](const Visit& visit) { engine.visitAllItems(visit); });
        } catch (const std::exception& error) {
            return BulkOutcome{false, describe(error)};
        }
        // False because an export only reads; the jobs that write return true, even after an
        // absorbed failure.
        return BulkOutcome{false, std::nullopt};
    };
}

BulkJobRunner::Job clearToday()
{
    return [](ClipboardStorageEngine& engine) {
        absorbFailure([&] { engine.clearItemsForToday(); });
        return BulkOutcome{true, std::nullopt};
    };
}

BulkJobRunner::Job clearAll()
{
    return [](ClipboardStorageEngine& engine) {
        absorbFailure([&] { engine.deleteAllItems(); });
        return BulkOutcome{true, std::nullopt};
    };
}

} // namespace HistoryJobs
