// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteTextStartReader.h"

#include "storage/SQLiteDatabase.h"

#include <sqlite3.h>

namespace {

// Read a piece at a time: the start of a long text is found in the first one.
constexpr int pieceBytes = 64 * 1024;

} // namespace

SQLiteTextStartReader::SQLiteTextStartReader(SQLiteDatabase& database, const char* table,
                                             const char* column, qsizetype characters)
    : m_database(database), m_table(table), m_column(column), m_characters(characters)
{
}

SQLiteTextStartReader::~SQLiteTextStartReader()
{
    close();
}

void SQLiteTextStartReader::close()
{
    sqlite3_blob_close(m_blob);
    m_blob = nullptr;
}

SQLiteTextStartReader::Start SQLiteTextStartReader::read(qint64 rowid)
{
    sqlite3* connection = m_database.m_db.get();
    const int opened =
        m_blob ? sqlite3_blob_reopen(m_blob, rowid)
               : sqlite3_blob_open(connection, "main", m_table, m_column, rowid, 0, &m_blob);
    if (opened != SQLITE_OK) {
        const QString message = m_database.lastErrorMessage();
        // A handle whose move failed is of no further use.
        close();
        throw SQLiteDatabaseError::executionFailed(QStringLiteral("sqlite3_blob_open"), message);
    }
    const int total = sqlite3_blob_bytes(m_blob);
    // As substr() counts: a byte from 0xC0 up takes the continuation bytes
    // (0x80 to 0xBF) after it into its character; any other byte is one.
    qsizetype counted = 0;
    bool inLead = false;
    int offset = 0;
    m_bytes.resize(0);
    while (offset < total) {
        const int length = std::min(pieceBytes, total - offset);
        m_bytes.resize(offset + length);
        if (sqlite3_blob_read(m_blob, m_bytes.data() + offset, length, offset) != SQLITE_OK) {
            const QString message = m_database.lastErrorMessage();
            close();
            throw SQLiteDatabaseError::executionFailed(QStringLiteral("sqlite3_blob_read"),
                                                       message);
        }
        for (int at = offset; at < offset + length; ++at) {
            const auto byte = static_cast<unsigned char>(m_bytes.at(at));
            if (inLead && (byte & 0xC0) == 0x80) {
                continue;
            }
            if (counted == m_characters) {
                return {QString::fromUtf8(m_bytes.constData(), at), true};
            }
            ++counted;
            inLead = byte >= 0xC0;
        }
        offset += length;
    }
    return {QString::fromUtf8(m_bytes.constData(), total), false};
}
