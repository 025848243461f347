#include "storage/SQLiteClipboardStorageEngine.h"

#include "storage/ClipboardItemRows.h"
#include "storage/LegacyHistoryMigration.h"
#include "storage/SQLiteTransaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString schemaStatements[] = {
    QStringLiteral("    CREATE TABLE IF NOT EXISTS clipboard_items (\n"
                   "        id TEXT UNIQUE NOT NULL,\n"
                   "        content TEXT NOT NULL,\n"
                   "        created_at REAL NOT NULL,\n"
                   "        is_sensitive INTEGER NOT NULL DEFAULT 0\n"
                   "    )"),
    QStringLiteral("    CREATE INDEX IF NOT EXISTS idx_clipboard_items_created_at\n"
                   "    ON clipboard_items(created_at)"),
    QStringLiteral("    CREATE VIRTUAL TABLE IF NOT EXISTS clipboard_items_fts USING fts5(\n"
                   "        content,\n"
                   "        content=clipboard_items,\n"
                   "        content_rowid=rowid\n"
                   "    )"),
    QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_ai AFTER INSERT ON "
                   "clipboard_items BEGIN\n"
                   "        INSERT INTO clipboard_items_fts(rowid, content) VALUES (new.rowid, "
                   "new.content);\n"
                   "    END"),
    QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_ad AFTER DELETE ON "
                   "clipboard_items BEGIN\n"
                   "        INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, content)\n"
                   "        VALUES('delete', old.rowid, old.content);\n"
                   "    END"),
    QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_au AFTER UPDATE ON "
                   "clipboard_items BEGIN\n"
                   "        INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, content)\n"
                   "        VALUES('delete', old.rowid, old.content);\n"
                   "        INSERT INTO clipboard_items_fts(rowid, content) VALUES (new.rowid, "
                   "new.content);\n"
                   "    END"),
};

const QString selectColumns = QStringLiteral("SELECT id, content, created_at, is_sensitive\n"
                                             "FROM clipboard_items\n");

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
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
        params.append(SQLiteValue::text(uuidText(id)));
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
}

void SQLiteClipboardStorageEngine::insert(const ClipboardItem& item)
{
    m_db.executeUpdate(QStringLiteral("INSERT OR REPLACE INTO clipboard_items (id, content, "
                                      "created_at, is_sensitive)\nVALUES (?, ?, ?, ?)"),
                       ClipboardItemRows::parameters(item));
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadRecentItems(int limit)
{
    return executeItemQuery(selectColumns + QStringLiteral("ORDER BY created_at DESC\nLIMIT ?"),
                            {SQLiteValue::integer(limit)});
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadItems(const QDateTime& date)
{
    const std::optional<DayRange> range = dayRange(date);
    if (!range)
        return {};
    return executeItemQuery(selectColumns +
                                QStringLiteral("WHERE created_at >= ? AND created_at < ?\n"
                                               "ORDER BY created_at DESC"),
                            rangeParameters(range->first, range->second));
}

QList<ClipboardItem> SQLiteClipboardStorageEngine::loadAllItems()
{
    return executeItemQuery(selectColumns + QStringLiteral("ORDER BY created_at DESC"), {});
}

void SQLiteClipboardStorageEngine::deleteItems(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    m_db.executeUpdate(QStringLiteral("DELETE FROM clipboard_items WHERE id IN (") +
                           parameterMarks(ids.size()) + u')',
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
    const QString dayColumn = QStringLiteral("day_str");
    const QList<SQLiteRow> rows = m_db.executeQuery(
        QStringLiteral("    SELECT DISTINCT date(created_at, 'unixepoch', 'localtime') AS day_str\n"
                       "    FROM clipboard_items\n"
                       "    ORDER BY day_str DESC"));
    QList<QDateTime> days;
    days.reserve(rows.size());
    for (const SQLiteRow& row : rows) {
        const std::optional<QString> text = row.text(dayColumn);
        if (!text)
            continue;
        const QDate day = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
        const QDateTime midnight = day.startOfDay();
        if (midnight.isValid())
            days.append(midnight);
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
    if (!cutoff.isValid())
        return;
    // The calendar step is taken on whole milliseconds and applied to the exact
    // present, so the cut-off keeps the present's finer fraction.
    const double cutoffSeconds =
        present + double(cutoff.toMSecsSinceEpoch() - presentDateTime.toMSecsSinceEpoch()) / 1000.0;
    m_db.executeUpdate(QStringLiteral("DELETE FROM clipboard_items WHERE created_at < ?"),
                       {SQLiteValue::real(cutoffSeconds)});
}

void SQLiteClipboardStorageEngine::createSchema()
{
    SQLiteTransaction transaction(m_db);
    const bool hadTable =
        hasSchemaObject(QStringLiteral("table"), QStringLiteral("clipboard_items"));
    const bool hadIndex =
        hasSchemaObject(QStringLiteral("table"), QStringLiteral("clipboard_items_fts"));
    m_db.execute(schemaStatements[0]);
    if (hadTable)
        addMissingColumns();
    for (qsizetype i = 1; i < qsizetype(std::size(schemaStatements)); ++i)
        m_db.execute(schemaStatements[i]);
    // An external-content index starts empty: rows older than the index must
    // be read into it, or deleting one of them corrupts the index.
    if (hadTable && !hadIndex)
        m_db.execute(QStringLiteral(
            "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES ('rebuild')"));
    transaction.commit();
}

void SQLiteClipboardStorageEngine::addMissingColumns()
{
    const qint64 hasSensitiveColumn = m_db.executeScalarInt64(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('clipboard_items') WHERE name = ?"),
        {SQLiteValue::text(QStringLiteral("is_sensitive"))});
    if (hasSensitiveColumn == 0)
        m_db.execute(QStringLiteral(
            "ALTER TABLE clipboard_items ADD COLUMN is_sensitive INTEGER NOT NULL DEFAULT 0"));
}

bool SQLiteClipboardStorageEngine::hasSchemaObject(const QString& type, const QString& name)
{
    return m_db.executeScalarInt64(
               QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?"),
               {SQLiteValue::text(type), SQLiteValue::text(name)}) > 0;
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
