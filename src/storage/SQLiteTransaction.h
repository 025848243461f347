// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SQLiteDatabase;

// A transaction that rolls back when it goes out of scope uncommitted, so every
// early exit, thrown error included, leaves the tables as they were.
class SQLiteTransaction
{
public:
    // Runs "BEGIN TRANSACTION"; throws SQLiteDatabaseError when it fails.
    explicit SQLiteTransaction(SQLiteDatabase& database);
    // Runs "ROLLBACK" unless commit() succeeded; whatever that reports is ignored.
    ~SQLiteTransaction();

    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

    // Runs "COMMIT"; when that fails it throws and the destructor still rolls back.
    void commit();

private:
    SQLiteDatabase& m_database;
    bool m_committed = false;
};
