// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteTransaction.h"

#include "storage/SQLiteDatabase.h"

SQLiteTransaction::SQLiteTransaction(SQLiteDatabase& database) : m_database(database)
{
    m_database.execute(QStringLiteral("BEGIN TRANSACTION"));
}

SQLiteTransaction::~SQLiteTransaction()
{
    if (m_committed)
        return;
    try {
        m_database.execute(QStringLiteral("ROLLBACK"));
    } catch (const SQLiteDatabaseError&) {
        // The original failure is the one worth reporting; a rollback that also
        // fails has nothing to add.
    }
}

void SQLiteTransaction::commit()
{
    m_database.execute(QStringLiteral("COMMIT"));
    m_committed = true;
}
