// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class SQLiteDatabase;

// Imports the legacy JSON history file into the database once, then moves it
// aside to "<file>.migrated". Never throws: every outcome is one line on the
// standard output, and after a failure the file stays where it was.
//
// The hash of each imported file is recorded in the table wrenfold_meta in the
// same transaction as the import. When the file could not be moved aside, a
// later start sees the hash, leaves the history alone and only retries the move,
// so what was captured since is never replaced by the old file again.
class LegacyHistoryMigration
{
public:
    explicit LegacyHistoryMigration(SQLiteDatabase& database);

    void migrateIfNeeded(const QString& legacyPath);

private:
    // Each returns the rendered error when its step fails.
    std::optional<QString> migrate(const QString& legacyPath);
    std::optional<QString> moveAside(const QString& legacyPath);
    // One transaction: the items replace the history and the file's hash is recorded.
    void replaceHistory(const QList<ClipboardItem>& items, const QByteArray& fingerprint);
    // For a file imported before: only the move is tried again, and reported.
    void retryMoveAside(const QString& legacyPath);
    bool wasImported(const QByteArray& fingerprint);

    SQLiteDatabase& m_database;
};
