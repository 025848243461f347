// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteClipboardStorageEngine.h"

#include "storage/ClipboardImageRows.h"
#include "storage/ClipboardItemRows.h"
#include "storage/HistorySchema.h"
#include "storage/LegacyHistoryMigration.h"
#include "storage/SQLiteTextStartReader.h"
#include "storage/SQLiteTransaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole text and the picture without its bytes (or with them, for
// `withImageBytes`), of every item.
QString selectColumns(bool withImageBytes = false)
{
    return QStringLiteral("SELECT id, content, created_at, is_sensitive") +
           (withImageBytes ? ClipboardImageRows::wholeColumns()
                           : ClipboardImageRows::listedColumns()) +
           QStringLiteral("FROM clipboard_items\n") + ClipboardImageRows::join();
}

// The columns of items as lists show them (ClipboardItem::shownPart()), with
// shownLength() as the first parameter; later plain "?" marks number on from
// it. substr() counts characters as shownPart() does. Comparing the cut with
// the whole text, rather than counting with length(), stays right for a text
// that holds a NUL character, where length() stops.
QString shownColumns()
{
    return QStringLiteral("SELECT id, substr(content, 1, ?1) AS content,\n"
                          "substr(content, 1, ?1) <> content AS is_content_cut,\n"
                          "created_at, is_sensitive") +
           ClipboardImageRows::listedColumns() + QStringLiteral("FROM clipboard_items\n") +
           ClipboardImageRows::join();
}

// The columns of the items read with the start of their text alone; a row
// whose content is not text is no item, as in ClipboardItemRows.
QString startColumns()
{
    return QStringLiteral("SELECT clipboard_items.rowid AS row_number, id, created_at, "
                          "is_sensitive,\n"
                          "typeof(content) = 'text' AS has_text") +
           ClipboardImageRows::listedColumns() + QStringLiteral("FROM clipboard_items\n") +
           ClipboardImageRows::join();
}

SQLiteValue shownLength()
{
    return SQLiteValue::integer(ClipboardItem::shownContentLength);
}

// "?, ?, ?" with one mark per parameter.
QString parameterMarks(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(QStringLiteral(", "));
}

QList<SQLiteValue> idParameters(const QSet<QUuid>& ids)
{
    QList<SQLiteValue> params;
    params.reserve(ids.size());
    for (const QUuid& id : ids)
        params.append(SQLiteValue::text(ClipboardItem::idText(id)));
    return params;
}

QList<SQLiteValue> rangeParameters(double start, double end)
{
    return {SQLiteValue::real(start), SQLiteValue::real(end)};
}

// The history is private: a new database file is created readable by its owner
// only before SQLite opens it, and SQLite gives the -wal and -shm files the mode
// of the database file. Returns the path for use in a member initialiser.
QString withOwnerOnlyFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0)
        ::close(descriptor);
    return path;
}

// Tightens a file left readable by others, e.g. by an earlier version.
void restrictToOwner(const QString& path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(nativePath.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(nativePath.constData(), info.st_mode & S_IRWXU);
}

QStringList databaseFiles(const QString& databasePath)
{
    return {databasePath, databasePath + QStringLiteral("-wal"),
            databasePath + QStringLiteral("-shm")};
}

double secondsOf(const QDateTime& dateTime)
{
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

SQLiteClipboardStorageEngine::SQLiteClipboardStorageEngine(const QString& databasePath,
                                                           std::optional<QString> jsonMigrationPath,
                                                           Clock& clock)
    : SQLiteClipboardStorageEngine(databasePath, std::move(jsonMigrationPath), clock,
                                   Checkpoints::onOwnThread)
{
}

SQLiteClipboardStorageEngine::SQLiteClipboardStorageEngine(const QString& databasePath,
                                                           std::optional<QString> jsonMigrationPath,
                                                           Clock& clock, Checkpoints checkpoints)
    : m_databasePath(withOwnerOnlyFile(databasePath)), m_clock(clock), m_db(m_databasePath)
{
    for (const QString& path : databaseFiles(m_databasePath))
        restrictToOwner(path);
    // Without this, the row that INSERT OR REPLACE removes for a repeated id
    // leaves the delete trigger unfired and a stale entry in the full-text index.
    m_db.execute(QStringLiteral("PRAGMA recursive_triggers = ON"));
    createSchema();
    if (jsonMigrationPath)
        LegacyHistoryMigration(m_db).migrateIfNeeded(*jsonMigrationPath);
    if (checkpoints == Checkpoints::onOwnThread) {
        m_checkpointer = std::make_unique<WalCheckpointer>(m_databasePath);
        m_checkpointer->serve(m_db);
    }
}

void SQLiteClipboardStorageEngine::insert(const ClipboardItem& item)
{
    const auto insertItem = [&] {
        m_db.executeUpdates(
            QStringLiteral("INSERT OR REPLACE INTO clipboard_items (id, content, "
                           "created_at, is_sensitive)\nVALUES (?, ?, ?, ?)"),
            1, [&](qsizetype, SQLiteParameters& row) { ClipboardItemRows::bind(item, row); });
    };
    if (!item.isImage()) {
        insertItem();
        return;
    }
    // Never an image item without its picture, nor a picture without its item.
    SQLiteTransaction transaction(m_db);
    insertItem();
    ClipboardImageRows::insert(m_db, item);
    transaction.commit();
}

std::optional<ClipboardImage> SQLiteClipboardStorageEngine::loadImage(const QUuid& id)
{
    return ClipboardImageRows::load(m_db, id);
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadRecentItems(int limit)
{
    return executeStartQuery(QStringLiteral("ORDER BY created_at DESC\nLIMIT ?"),
                             {SQLiteValue::integer(limit)});
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadItemsFrom(double createdAt,
                                                                 const QSet<QUuid>& held, int limit)
{
    QList<SQLiteValue> params{SQLiteValue::real(createdAt)};
    params.append(idParameters(held));
    params.append(SQLiteValue::integer(limit));
    return executeStartQuery(QStringLiteral("WHERE created_at <= ? AND id NOT IN (") +
                                 parameterMarks(held.size()) +
                                 QStringLiteral(")\nORDER BY created_at DESC\nLIMIT ?"),
                             params);
}

std::optional<QString> SQLiteClipboardStorageEngine::loadContent(const QUuid& id)
{
    const QList<SQLiteRow> rows =
        m_db.executeQuery(QStringLiteral("SELECT content FROM clipboard_items WHERE id = ?"),
                          {SQLiteValue::text(ClipboardItem::idText(id))});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().text(QStringLiteral("content"));
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadItems(const QDateTime& date)
{
    const std::optional<DayRange> range = dayRange(date);
    if (!range)
        return {};
    return executeItemQuery(
        shownColumns() + QStringLiteral("WHERE created_at >= ? AND created_at < ?\n"
                                        "ORDER BY created_at DESC"),
        QList<SQLiteValue>{shownLength()} + rangeParameters(range->first, range->second));
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadItemsUpTo(const QDateTime& date, double upTo,
                                                                 int limit)
{
    const std::optional<DayRange> range = dayRange(date);
    if (!range)
        return {};
    // One upper bound: given two, SQLite seeks by one and tests the other row
    // by row, which makes every later part of a day read step over the
    // parts before it.
    const double lastOfDay = std::nextafter(range->second, -std::numeric_limits<double>::max());
    return executeItemQuery(shownColumns() +
                                QStringLiteral("WHERE created_at >= ? AND created_at <= ?\n"
                                               "ORDER BY created_at DESC\nLIMIT ?"),
                            QList<SQLiteValue>{shownLength()} +
                                rangeParameters(range->first, std::min(upTo, lastOfDay)) +
                                QList<SQLiteValue>{SQLiteValue::integer(limit)});
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadAllItems()
{
    return executeItemQuery(selectColumns() + QStringLiteral("ORDER BY created_at DESC"), {});
}

void SQLiteClipboardStorageEngine::visitAllItems(
    const std::function<void(const ClipboardItem&)>& visit)
{
    m_db.visitRows(selectColumns(true) + QStringLiteral("ORDER BY created_at DESC"), {},
                   [&](const SQLiteRow& row) {
                       if (const std::optional<ClipboardItem> item = ClipboardItemRows::item(row))
                           visit(*item);
                   });
}

void SQLiteClipboardStorageEngine::deleteItems(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    executeDelete(QStringLiteral("DELETE FROM clipboard_items WHERE id IN (") +
                      parameterMarks(ids.size()) + QStringLiteral(")\nRETURNING id, created_at"),
                  idParameters(ids));
}

void SQLiteClipboardStorageEngine::updateSensitivity(const QSet<QUuid>& ids, bool isSensitive)
{
    if (ids.isEmpty())
        return;
    QList<SQLiteValue> params{SQLiteValue::integer(isSensitive ? 1 : 0)};
    params.append(idParameters(ids));
    m_db.executeUpdate(QStringLiteral("UPDATE clipboard_items SET is_sensitive = ? WHERE id IN (") +
                           parameterMarks(ids.size()) + u')',
                       params);
}

bool SQLiteClipboardStorageEngine::setImageThumbnail(const QUuid& id, const QByteArray& thumbnail)
{
    return ClipboardImageRows::setThumbnail(m_db, id, thumbnail);
}

QList<QUuid> SQLiteClipboardStorageEngine::imagesWithoutThumbnail()
{
    return ClipboardImageRows::withoutThumbnail(m_db);
}

void SQLiteClipboardStorageEngine::clearItemsForToday()
{
    const std::optional<DayRange> range = dayRange(now());
    if (!range)
        return;
    m_db.executeUpdate(
        QStringLiteral("DELETE FROM clipboard_items WHERE created_at >= ? AND created_at < ?"),
        rangeParameters(range->first, range->second));
}

void SQLiteClipboardStorageEngine::deleteAllItems()
{
    m_db.execute(QStringLiteral("DELETE FROM clipboard_items"));
}

void SQLiteClipboardStorageEngine::replaceAllItems(const QList<ClipboardItem>& items)
{
    SQLiteTransaction transaction(m_db);
    ClipboardItemRows::replaceAll(m_db, items);
    transaction.commit();
}

QList<QDateTime> SQLiteClipboardStorageEngine::loadDayBuckets()
{
    // One step of the created_at index per day, from the newest item down: a
    // handful of look-ups for a week of history, where grouping every row by
    // its local date would read them all.
    const QString newestColumn = QStringLiteral("created_at");
    const QString newestBefore =
        QStringLiteral("SELECT created_at FROM clipboard_items WHERE created_at < ?\n"
                       "ORDER BY created_at DESC LIMIT 1");
    QList<QDateTime> days;
    double before = std::numeric_limits<double>::max();
    for (;;) {
        const QList<SQLiteRow> rows = m_db.executeQuery(newestBefore, {SQLiteValue::real(before)});
        if (rows.isEmpty() || !rows.first().value(newestColumn))
            break;
        const double newest = rows.first().doubleValue(newestColumn);
        const QDateTime midnight =
            QDateTime::fromMSecsSinceEpoch(qint64(std::floor(newest * 1000.0))).date().startOfDay();
        if (!midnight.isValid() || secondsOf(midnight) >= before)
            break;
        days.append(midnight);
        before = secondsOf(midnight);
    }
    return days;
}

qint64 SQLiteClipboardStorageEngine::itemCount(const QDateTime& date)
{
    const std::optional<DayRange> range = dayRange(date);
    if (!range)
        return 0;
    return m_db.executeScalarInt64(
        QStringLiteral("SELECT COUNT(*) FROM clipboard_items WHERE created_at >= ? AND "
                       "created_at < ?"),
        rangeParameters(range->first, range->second));
}

qint64 SQLiteClipboardStorageEngine::totalItemCount()
{
    return m_db.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM clipboard_items"));
}

qint64 SQLiteClipboardStorageEngine::storageSizeBytes() const
{
    qint64 total = 0;
    for (const QString& path : databaseFiles(m_databasePath)) {
        const QFileInfo file(path);
        if (file.exists())
            total += file.size();
    }
    return total;
}

void SQLiteClipboardStorageEngine::purgeExpiredItems(int retentionDays)
{
    const double present = m_clock.now();
    const QDateTime presentDateTime = now();
    const QDateTime cutoff = presentDateTime.addDays(-retentionDays);
    if (!cutoff.isValid()) {
        m_lastRemoved = HistoryChange::Removed();
        return;
    }
    // The calendar step is taken on whole milliseconds and applied to the exact
    // present, so the cut-off keeps the present's finer fraction.
    const double cutoffSeconds =
        present + double(cutoff.toMSecsSinceEpoch() - presentDateTime.toMSecsSinceEpoch()) / 1000.0;
    executeDelete(QStringLiteral("DELETE FROM clipboard_items WHERE created_at < ?\n"
                                 "RETURNING id, created_at"),
                  {SQLiteValue::real(cutoffSeconds)});
}

QList<ClipboardItem>
SQLiteClipboardStorageEngine::executeStartQuery(const QString& clauses,
                                                const QList<SQLiteValue>& params)
{
    SQLiteTextStartReader starts(m_db, "clipboard_items", "content",
                                 ClipboardItem::shownContentLength);
    QList<ClipboardItem> items;
    m_db.visitRows(startColumns() + clauses, params, [&](const SQLiteRow& row) {
        const std::optional<QString> idText = row.text(QStringLiteral("id"));
        const std::optional<QUuid> id = idText ? ClipboardItem::idFromText(*idText) : std::nullopt;
        if (!id || row.integer(QStringLiteral("has_text")).value_or(0) == 0)
            return;
        SQLiteTextStartReader::Start start =
            starts.read(row.integer(QStringLiteral("row_number")).value_or(0));
        ClipboardItem item{
            *id, std::move(start.text), row.doubleValue(QStringLiteral("created_at")),
            row.integer(QStringLiteral("is_sensitive")).value_or(0) != 0, start.isCut};
        ClipboardImageRows::readInto(row, item);
        items.append(std::move(item));
    });
    return items;
}

void SQLiteClipboardStorageEngine::executeDelete(const QString& sql,
                                                 const QList<SQLiteValue>& params)
{
    m_lastRemoved.reset();
    // The ids that went, so that the lists can follow without reading again;
    // a row whose id is no UUID was in no list.
    HistoryChange::Removed removed;
    m_db.visitRows(sql, params, [&](const SQLiteRow& row) {
        const std::optional<QString> idText = row.text(QStringLiteral("id"));
        if (const std::optional<QUuid> id =
                idText ? ClipboardItem::idFromText(*idText) : std::nullopt)
            removed.insert(*id, row.doubleValue(QStringLiteral("created_at")));
    });
    m_lastRemoved = std::move(removed);
}

void SQLiteClipboardStorageEngine::waitForLocksUpTo(int milliseconds)
{
    m_db.setBusyTimeout(milliseconds);
}

void SQLiteClipboardStorageEngine::releaseMemory()
{
    // The worker's large page cache keeps every page of a long text it wrote.
    try {
        m_db.execute(QStringLiteral("PRAGMA shrink_memory"));
    } catch (const StorageError&) {
        // Memory stays as it was; nothing else depends on it.
    }
}

std::unique_ptr<ClipboardStorageEngine> SQLiteClipboardStorageEngine::openWorkerConnection()
{
    std::unique_ptr<SQLiteClipboardStorageEngine> engine(new SQLiteClipboardStorageEngine(
        m_databasePath, std::nullopt, m_clock, Checkpoints::inCommits));
    // A bulk replace touches pages of the id index all over the file; with
    // SQLite's small default cache it writes the same pages out again and
    // again before the commit. The cache grows only as far as it is used.
    engine->m_db.execute(QStringLiteral("PRAGMA cache_size = -65536"));
    // Off the user-interface thread a bulk operation can wait out another
    // program's lock (a sqlite3 shell inside a transaction) instead of failing.
    engine->m_db.setBusyTimeout(workerBusyTimeoutMs);
    return engine;
}

void SQLiteClipboardStorageEngine::createSchema()
{
    HistorySchema::create(m_db);
}

QList<ClipboardItem>
SQLiteClipboardStorageEngine::executeItemQuery(const QString& sql, const QList<SQLiteValue>& params)
{
    return ClipboardItemRows::items(m_db.executeQuery(sql, params));
}

std::optional<SQLiteClipboardStorageEngine::DayRange>
SQLiteClipboardStorageEngine::dayRange(const QDateTime& date)
{
    const QDate day = date.toLocalTime().date();
    const QDateTime start = day.startOfDay();
    const QDateTime end = day.addDays(1).startOfDay();
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return DayRange(secondsOf(start), secondsOf(end));
}

QDateTime SQLiteClipboardStorageEngine::now() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.now() * 1000.0)));
}
