// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStorageEngine.h"

#include "core/Clock.h"
#include "core/StorageError.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

namespace {

// Drops what is finer than a millisecond; the result is in local time, so its date() is the user's
// calendar day.
QDateTime localTime(double secondsSince1970)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0), Qt::LocalTime);
}

double seconds(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

// The local calendar day holding `date`: start inclusive, end exclusive.
std::pair<double, double> dayRange(const QDateTime& date)
{
    // The end is the next day's own start, not 24 hours later, so a day of 23 or 25 hours at a
    // daylight saving change is still covered exactly.
    const QDate day = date.toLocalTime().date();
    return {seconds(day.startOfDay()), seconds(day.addDays(1).startOfDay())};
}

bool inRange(const ClipboardItem& item, const std::pair<double, double>& range)
{
    // An item created exactly at midnight belongs to the day that starts then, and never to two
    // days.
    return item.createdAt >= range.first && item.createdAt < range.second;
}

const char* operationName(FakeStorageEngine::Operation operation)
{
    using Operation = FakeStorageEngine::Operation;
    switch (operation) {
    case Operation::insert:
        return "insert";
    case Operation::loadRecentItems:
        return "loadRecentItems";
    case Operation::loadItemsFrom:
        return "loadItemsFrom";
    case Operation::loadContent:
        return "loadContent";
    case Operation::loadImage:
        return "loadImage";
    case Operation::loadItems:
        return "loadItems";
    case Operation::loadAllItems:
        return "loadAllItems";
    case Operation::deleteItems:
        return "deleteItems";
    case Operation::updateSensitivity:
        return "updateSensitivity";
    case Operation::setImageThumbnail:
        return "setImageThumbnail";
    case Operation::clearItemsForToday:
        return "clearItemsForToday";
    case Operation::deleteAllItems:
        return "deleteAllItems";
    case Operation::replaceAllItems:
        return "replaceAllItems";
    case Operation::loadDayBuckets:
        return "loadDayBuckets";
    case Operation::itemCount:
        return "itemCount";
    case Operation::totalItemCount:
        return "totalItemCount";
    case Operation::purgeExpiredItems:
        return "purgeExpiredItems";
    case Operation::openWorkerConnection:
        return "openWorkerConnection";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new operation lacks its name here.
    return "unknown";
}

} // namespace

FakeStorageEngine::FakeStorageEngine(Clock& clock, QList<ClipboardItem> rows)
    : m_clock(clock), m_rows(std::move(rows))
{
}

QString FakeStorageEngine::failureText(Operation operation)
{
    return QStringLiteral("[SQLite] Execution failed: injected failure of %1")
        .arg(QLatin1String(operationName(operation)));
}

void FakeStorageEngine::failOn(Operation operation, const QString& reason)
{
    m_failing.insert(operation);
    // enter() throws this text in place of failureText(). It stays until failNothing(), even if
    // the operation is ordered to fail again without a reason.
    m_failureReasons.insert(operation, reason);
}

void FakeStorageEngine::failOnEverything()
{
    // Walks the enum by value, so the order of declaration matters: openWorkerConnection comes
    // after purgeExpiredItems and keeps working. A new operation is covered only if declared
    // between these two.
    for (int op = int(Operation::insert); op <= int(Operation::purgeExpiredItems); ++op) {
        m_failing.insert(Operation(op));
    }
}

// Operations call this before they touch m_rows: a call told to fail is still recorded, then
// throws with the rows unchanged.
void FakeStorageEngine::enter(Operation operation)
{
    m_calls.append(operation);
    if (m_failing.contains(operation)) {
        throw StorageError(m_failureReasons.value(operation, failureText(operation)).toStdString());
    }
}

QList<ClipboardItem> FakeStorageEngine::newestFirst() const
{
    // Sorts a copy, so rows() keeps its storage order. The stable sort leaves items with equal
    // times in the order they were stored.
    QList<ClipboardItem> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    return sorted;
}

void FakeStorageEngine::insert(const ClipboardItem& item)
{
    enter(Operation::insert);
    // An item whose id is already stored replaces the old row and moves to the end of the storage
    // order.
    m_rows.removeIf([&](const ClipboardItem& row) { return row.id == item.id; });
    m_rows.append(item);
}

QList<ClipboardItem> FakeStorageEngine::loadRecentItems(int limit)
{
    enter(Operation::loadRecentItems);
    // A negative limit has to become 0 here, since mid() takes a negative length to mean
    // everything up to the end.
    QList<ClipboardItem> shown = newestFirst().mid(0, std::max(limit, 0));
    for (ClipboardItem& item : shown)
        item = item.shownPart();
    return shown;
}

QList<ClipboardItem> FakeStorageEngine::loadItemsFrom(double createdAt, const QSet<QUuid>& held,
                                                      int limit)
{
    enter(Operation::loadItemsFrom);
    QList<ClipboardItem> shown;
    for (const ClipboardItem& item : newestFirst()) {
        // The time bound is inclusive because several items can share one time; `held` keeps out
        // those the caller names. With rows at 30, 20, 20 and 10, a bound of 20, one of the 20s
        // held and a limit of 2, the result is the other 20 and the 10.
        if (shown.size() < limit && item.createdAt <= createdAt && !held.contains(item.id))
            shown.append(item.shownPart());
    }
    return shown;
}

std::optional<QString> FakeStorageEngine::loadContent(const QUuid& id)
{
    enter(Operation::loadContent);
    for (const ClipboardItem& item : std::as_const(m_rows)) {
        if (item.id == id)
            return item.content;
    }
    return std::nullopt;
}

std::optional<ClipboardImage> FakeStorageEngine::loadImage(const QUuid& id)
{
    enter(Operation::loadImage);
    for (const ClipboardItem& item : std::as_const(m_rows)) {
        // A text item with this id gives no image, the same answer as an unknown id.
        if (item.id == id && item.isImage())
            return item.image;
    }
    return std::nullopt;
}

QList<ClipboardItem> FakeStorageEngine::loadItems(const QDateTime& date)
{
    enter(Operation::loadItems);
    const auto range = dayRange(date);
    QList<ClipboardItem> result;
    for (const ClipboardItem& item : newestFirst()) {
        if (inRange(item, range)) {
            result.append(item.shownPart());
        }
    }
    return result;
}

QList<ClipboardItem> FakeStorageEngine::loadAllItems()
{
    enter(Operation::loadAllItems);
    QList<ClipboardItem> items = newestFirst();
    // Only the full picture bytes are dropped; the text and the thumbnail stay, unlike the loads
    // that return shownPart().
    for (ClipboardItem& item : items)
        item.image.data = QByteArray();
    return items;
}

void FakeStorageEngine::deleteItems(const QSet<QUuid>& ids)
{
    enter(Operation::deleteItems);
    removeRows([&](const ClipboardItem& row) { return ids.contains(row.id); });
}

bool FakeStorageEngine::setImageThumbnail(const QUuid& id, const QByteArray& thumbnail)
{
    enter(Operation::setImageThumbnail);
    for (ClipboardItem& row : m_rows) {
        // False tells the caller that nothing was stored: the id is gone or belongs to a text
        // item.
        if (row.id == id && row.isImage()) {
            row.image.thumbnail = thumbnail;
            return true;
        }
    }
    return false;
}

// Has no Operation of its own, so it is neither recorded in calls() nor can it be made to fail.
// The ids come in storage order.
QList<QUuid> FakeStorageEngine::imagesWithoutThumbnail()
{
    QList<QUuid> ids;
    for (const ClipboardItem& row : std::as_const(m_rows)) {
        if (row.isImage() && row.image.thumbnail.isEmpty()) {
            ids.append(row.id);
        }
    }
    return ids;
}

void FakeStorageEngine::updateSensitivity(const QSet<QUuid>& ids, bool isSensitive)
{
    enter(Operation::updateSensitivity);
    for (ClipboardItem& row : m_rows) {
        if (ids.contains(row.id)) {
            row.isSensitive = isSensitive;
        }
    }
}

void FakeStorageEngine::clearItemsForToday()
{
    enter(Operation::clearItemsForToday);
    // Today is taken from the injected clock, so moving that clock changes which rows go.
    const auto range = dayRange(localTime(m_clock.now()));
    m_rows.removeIf([&](const ClipboardItem& row) { return inRange(row, range); });
}

void FakeStorageEngine::deleteAllItems()
{
    enter(Operation::deleteAllItems);
    m_rows.clear();
}

void FakeStorageEngine::replaceAllItems(const QList<ClipboardItem>& items)
{
    enter(Operation::replaceAllItems);
    QList<ClipboardItem> replacement;
    QSet<QUuid> seen;
    for (const ClipboardItem& item : items) {
        // The first item with a given id wins and later duplicates are skipped. The list is built
        // aside and assigned at the end.
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            replacement.append(item);
        }
    }
    m_rows = replacement;
}

QList<QDateTime> FakeStorageEngine::loadDayBuckets()
{
    enter(Operation::loadDayBuckets);
    QList<QDateTime> days;
    for (const ClipboardItem& item : newestFirst()) {
        const QDateTime midnight = localTime(item.createdAt).date().startOfDay();
        // Newest first puts items of one day next to each other, so comparing with the last day
        // added is enough to avoid duplicates. Two items from Tuesday and one from Monday give
        // Tuesday, Monday.
        if (days.isEmpty() || days.last() != midnight) {
            days.append(midnight);
        }
    }
    return days;
}

qint64 FakeStorageEngine::itemCount(const QDateTime& date)
{
    enter(Operation::itemCount);
    const auto range = dayRange(date);
    return std::count_if(m_rows.cbegin(), m_rows.cend(),
                         [&](const ClipboardItem& row) { return inRange(row, range); });
}

qint64 FakeStorageEngine::totalItemCount()
{
    enter(Operation::totalItemCount);
    return m_rows.size();
}

void FakeStorageEngine::purgeExpiredItems(int retentionDays)
{
    // Noted before enter() can throw, so purgeRetentionDays() includes purges that failed.
    m_purgeRetentionDays.append(retentionDays);
    enter(Operation::purgeExpiredItems);
    // Counts calendar days back at the same local time of day: at noon on the 10th, 7 days give
    // noon on the 3rd. An item exactly at the cutoff stays, as only earlier ones are removed.
    const double cutoff = seconds(localTime(m_clock.now()).addDays(-retentionDays));
    removeRows([&](const ClipboardItem& row) { return row.createdAt < cutoff; });
}

std::unique_ptr<ClipboardStorageEngine> FakeStorageEngine::openWorkerConnection()
{
    enter(Operation::openWorkerConnection);
    // Moves the offered engine out, so a second call returns null until another is offered.
    return std::move(m_workerConnection);
}

// deleteItems() and purgeExpiredItems() remove through here to leave a record of ids and times for
// lastRemoved(). Clearing today, deleting all and replacing all do not, and leave the earlier
// record in place.
void FakeStorageEngine::removeRows(const std::function<bool(const ClipboardItem&)>& remove)
{
    HistoryChange::Removed removed;
    m_rows.removeIf([&](const ClipboardItem& row) {
        if (!remove(row))
            return false;
        removed.insert(row.id, row.createdAt);
        return true;
    });
    // Assigned even when nothing matched, so the record describes this removal and not the one
    // before.
    m_lastRemoved = removed;
}
