#include "storage/HistorySchema.h"

#include "storage/SQLiteDatabase.h"

#include <QString>

namespace {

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

struct Trigger
{
    QString name;
    QString statement;
};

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

} // namespace

namespace HistorySchema {

void create(SQLiteDatabase& database)
{
    for (const QString& statement : tableStatements)
        database.execute(statement);
    createTriggers(database);
}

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
