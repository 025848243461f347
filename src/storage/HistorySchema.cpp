// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/HistorySchema.h"

#include "storage/ClipboardImageRows.h"
#include "storage/SQLiteDatabase.h"
#include "storage/SQLiteTransaction.h"
#include "storage/SQLiteValue.h"

#include <QString>

namespace {

// Creates the history database's tables, brings older ones up to date, and offers a faster way to
// refill them. The full-text index keeps no copy of the content but refers to clipboard_items by
// rowid, so three triggers pass each insert, delete and update on to it. Creation looks at what
// exists before it adds anything, because that decides whether old rows must be indexed. Bulk
// changes drop the same triggers and rebuild the index instead, and both paths share one list of
// trigger statements.
const QString tableStatements[] = {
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
};

// The name is kept apart from the statement so that withIndexRebuiltAfter() can drop the trigger;
// it must equal the name inside the statement.
struct Trigger
{
    QString name;
    QString statement;
};

// An external-content index cannot look up what a row used to hold, so its 'delete' command must
// be given the old rowid and the old content exactly. An update therefore removes the old text
// first and then adds the new.
const Trigger triggers[] = {
    {QStringLiteral("trg_clipboard_ai"),
     QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_ai AFTER INSERT ON "
                    "clipboard_items BEGIN\n"
                    "        INSERT INTO clipboard_items_fts(rowid, content) VALUES (new.rowid, "
                    "new.content);\n"
                    "    END")},
    {QStringLiteral("trg_clipboard_ad"),
     QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_ad AFTER DELETE ON "
                    "clipboard_items BEGIN\n"
                    "        INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, content)\n"
                    "        VALUES('delete', old.rowid, old.content);\n"
                    "    END")},
    {QStringLiteral("trg_clipboard_au"),
     QStringLiteral("    CREATE TRIGGER IF NOT EXISTS trg_clipboard_au AFTER UPDATE ON "
                    "clipboard_items BEGIN\n"
                    "        INSERT INTO clipboard_items_fts(clipboard_items_fts, rowid, content)\n"
                    "        VALUES('delete', old.rowid, old.content);\n"
                    "        INSERT INTO clipboard_items_fts(rowid, content) VALUES (new.rowid, "
                    "new.content);\n"
                    "    END")},
};

void createTriggers(SQLiteDatabase& database)
{
    for (const Trigger& trigger : triggers)
        database.execute(trigger.statement);
}

// Also finds the full-text index, because SQLite lists a virtual table with the type 'table'.
bool hasTable(SQLiteDatabase& database, const QString& name)
{
    return database.executeScalarInt64(
               QStringLiteral(
                   "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
               {SQLiteValue::text(name)}) > 0;
}

// Tables written before the sensitivity flag existed gain it with its default.
void addMissingColumns(SQLiteDatabase& database)
{
    // Counts 1 when the column is there and 0 when not. The check is needed because ALTER TABLE
    // has no IF NOT EXISTS and would fail on a second run.
    const qint64 hasSensitiveColumn = database.executeScalarInt64(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('clipboard_items') WHERE name = ?"),
        {SQLiteValue::text(QStringLiteral("is_sensitive"))});
    if (hasSensitiveColumn == 0)
        database.execute(QStringLiteral(
            "ALTER TABLE clipboard_items ADD COLUMN is_sensitive INTEGER NOT NULL DEFAULT 0"));
}

} // namespace

namespace HistorySchema {

void create(SQLiteDatabase& database)
{
    SQLiteTransaction transaction(database);
    // Both questions must come before the CREATE statements, after which the answer would be yes
    // in every case. A new file gives false and false and needs no fill; a table older than the
    // index gives true and false and gets one.
    const bool hadTable = hasTable(database, QStringLiteral("clipboard_items"));
    const bool hadIndex = hasTable(database, QStringLiteral("clipboard_items_fts"));
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so an older one gains its
    // column here.
    if (hadTable)
        addMissingColumns(database);
    for (const QString& statement : tableStatements)
        database.execute(statement);
    createTriggers(database);
    // An external-content index starts empty: rows older than the index must
    // be read into it, or deleting one of them corrupts the index.
    if (hadTable && !hadIndex)
        database.execute(QStringLiteral(
            "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES ('rebuild')"));
    // Last of the creation steps, since its trigger and its search for orphans both need
    // clipboard_items.
    ClipboardImageRows::create(database);
    transaction.commit();
}

// If `fill` throws, neither the rebuild nor the triggers follow, so the caller's transaction has
// to be rolled back to bring the old state back.
void withIndexRebuiltAfter(SQLiteDatabase& database, const std::function<void()>& fill)
{
    for (const Trigger& trigger : triggers)
        database.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger.name);
    fill();
    // 'rebuild' empties the index and refills it from the table in one pass.
    database.execute(
        QStringLiteral("INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES ('rebuild')"));
    // SQLite keeps a CREATE statement's text as written, less its IF NOT EXISTS,
    // so the schema reads back exactly as the first creation left it.
    createTriggers(database);
}

} // namespace HistorySchema
