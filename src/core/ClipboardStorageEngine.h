// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

// Where the history is kept. Every operation that touches the database may throw
// StorageError (see StorageError.h); none of them retries.
class ClipboardStorageEngine
{
public:
    virtual ~ClipboardStorageEngine() = default;

    virtual void insert(const ClipboardItem& item) = 0;
    // Newest first, as lists show them (ClipboardItem::shownPart()).
    virtual QList<ClipboardItem> loadRecentItems(int limit) = 0;
    // The newest items created at `createdAt` or before, leaving out those of
    // `held`, as loadRecentItems() gives them: what follows a list of recent
    // items whose last item was created then.
    virtual QList<ClipboardItem> loadItemsFrom(double createdAt, const QSet<QUuid>& held,
                                               int limit) = 0;
    // The whole text of the item; nothing when there is no such item.
    virtual std::optional<QString> loadContent(const QUuid& id) = 0;
    // The whole picture of an image item, with its bytes; nothing for a text
    // item or no item.
    virtual std::optional<ClipboardImage> loadImage(const QUuid& id) = 0;
    // Items of the local day that contains `date`, newest first, as lists show
    // them.
    virtual QList<ClipboardItem> loadItems(const QDateTime& date) = 0;
    // The newest `limit` items (every one for a negative limit) of the local
    // day that contains `date` created at `upTo` or before, as loadItems()
    // gives them: a day read in parts, newest first.
    virtual QList<ClipboardItem> loadItemsUpTo(const QDateTime& date, double upTo, int limit)
    {
        QList<ClipboardItem> items = loadItems(date);
        items.removeIf([upTo](const ClipboardItem& item) { return item.createdAt > upTo; });
        if (limit >= 0 && items.size() > limit)
            items.resize(limit);
        return items;
    }
    // Every item, newest first, with its whole text; pictures without their
    // bytes, as lists hold them.
    virtual QList<ClipboardItem> loadAllItems() = 0;
    // The items of loadAllItems(), in its order, handed to `visit` one at a
    // time as they are read, so that the whole history is never in memory at
    // once; pictures come with their bytes. A failure part-way throws after
    // some items were visited.
    virtual void visitAllItems(const std::function<void(const ClipboardItem&)>& visit)
    {
        for (ClipboardItem item : loadAllItems()) {
            if (item.isImage())
                item.image = loadImage(item.id).value_or(item.image);
            visit(item);
        }
    }
    virtual void deleteItems(const QSet<QUuid>& ids) = 0;
    virtual void updateSensitivity(const QSet<QUuid>& ids, bool isSensitive) = 0;
    // Gives the stored picture of the item its thumbnail, made after it was
    // written; false when there is no such picture (deleted meanwhile).
    virtual bool setImageThumbnail(const QUuid& id, const QByteArray& thumbnail) = 0;
    // The items whose picture has no thumbnail.
    virtual QList<QUuid> imagesWithoutThumbnail() = 0;
    virtual void clearItemsForToday() = 0;
    virtual void deleteAllItems() = 0;
    // One transaction: everything replaced, or nothing changed.
    virtual void replaceAllItems(const QList<ClipboardItem>& items) = 0;
    // Local midnights of the days that hold items, newest first.
    virtual QList<QDateTime> loadDayBuckets() = 0;
    virtual qint64 itemCount(const QDateTime& date) = 0;
    virtual qint64 totalItemCount() = 0;
    // Never throws.
    virtual qint64 storageSizeBytes() const = 0;
    virtual void purgeExpiredItems(int retentionDays) = 0;

    // The items the last successful deleteItems() or purgeExpiredItems()
    // deleted; nothing when the engine cannot tell.
    virtual std::optional<HistoryChange::Removed> lastRemoved() const { return std::nullopt; }

    // From now on a statement waits this long for another program's lock, as
    // at quit, when no window is left to freeze. Never throws.
    virtual void waitForLocksUpTo(int milliseconds) { Q_UNUSED(milliseconds); }

    // Gives back the memory the engine's caches hold but do not need now, as
    // after writing a long text. Never throws.
    virtual void releaseMemory() {}

    // A second connection to the same history, for long jobs run on another
    // thread; null when the engine offers none, and the jobs then run on this
    // one. Throws StorageError when the connection cannot be opened.
    virtual std::unique_ptr<ClipboardStorageEngine> openWorkerConnection() { return nullptr; }
};
