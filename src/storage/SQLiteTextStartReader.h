// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class SQLiteDatabase;
struct sqlite3_blob;

// Reads the first characters of TEXT values of one column, row by row, through
// an incremental blob handle: only the pages holding the start are read, where
// substr() in SQL makes SQLite load the whole value first, which costs tens of
// milliseconds for a text of tens of megabytes. Characters are counted as
// SQLite's substr() counts them in UTF-8. The handle is moved from row to row,
// so it is prepared once. Used on the connection's thread only.
class SQLiteTextStartReader
{
public:
    struct Start
    {
        QString text;
        // The value holds more than `text`.
        bool isCut = false;
    };

    SQLiteTextStartReader(SQLiteDatabase& database, const char* table, const char* column,
                          qsizetype characters);
    ~SQLiteTextStartReader();

    SQLiteTextStartReader(const SQLiteTextStartReader&) = delete;
    SQLiteTextStartReader& operator=(const SQLiteTextStartReader&) = delete;

    // The start of the value in the row; throws SQLiteDatabaseError when the
    // row cannot be read.
    Start read(qint64 rowid);

private:
    void close();

    SQLiteDatabase& m_database;
    const char* m_table;
    const char* m_column;
    qsizetype m_characters;
    sqlite3_blob* m_blob = nullptr;
    QByteArray m_bytes;
};
