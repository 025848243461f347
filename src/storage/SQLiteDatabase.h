// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/SQLiteDatabaseError.h"
#include "storage/SQLiteRow.h"
#include "storage/SQLiteValue.h"

#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The parameters of one run of a statement that SQLiteDatabase::executeUpdates()
// repeats, bound in order from the first. A text is kept here until the run
// or blob is over, so SQLite reads it where it is instead of copying it.
class SQLiteParameters
{
public:
    void addText(QByteArray utf8);
    void addText(const QString& text) { addText(text.toUtf8()); }
    void addReal(double value);
    void addInteger(qint64 value);
    void addBlob(QByteArray bytes);

private:
    friend class SQLiteDatabase;
    explicit SQLiteParameters(sqlite3_stmt* statement) : m_statement(statement) {}
    // Ready for the next run of the statement.
    void clear();
    // Runs the sqlite3_bind_* `call` for the next position.
    void bind(const std::function<int()>& call);

    sqlite3_stmt* m_statement;
    QVarLengthArray<QByteArray, 4> m_kept;
    int m_count = 0;
    // The 0-based position of the first parameter SQLite refused, if any.
    std::optional<int> m_failedAt;
};

// One SQLite connection in write-ahead-log mode with synchronous=NORMAL. Every statement is
// prepared, bound, stepped and finalised inside one call. Every failure throws SQLiteDatabaseError.
class SQLiteDatabase
{
public:
    // The longest a statement waits for another connection's lock before it
    // fails with "database is locked".
    static constexpr int busyTimeoutMs = 100;
    // The write-ahead log is cut back to this size when it starts over, so that
    // a long text or an import does not leave it at its peak size for good.
    static constexpr qint64 logSizeLimitBytes = qint64(8) * 1024 * 1024;

    // Opens or creates the file, then switches it to WAL. A failure leaves no
    // connection behind.
    explicit SQLiteDatabase(const QString& path);
    ~SQLiteDatabase();

    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // How long a statement waits for another connection's lock from now on.
    void setBusyTimeout(int milliseconds);

    // Runs every statement of the text in order; no parameters, no result.
    void execute(const QString& sql);
    // The parameterised operations run only the first statement of the text.
    // Rows come in SQLite's order; a step error fails the whole query.
    QList<SQLiteRow> executeQuery(const QString& sql, const QList<SQLiteValue>& params = {});
    // The same rows, each handed to `visit` as it is stepped to; the row is
    // only valid during the call. A step error throws after the rows before it.
    void visitRows(const QString& sql, const QList<SQLiteValue>& params,
                   const std::function<void(const SQLiteRow&)>& visit);
    // Fails unless the statement finishes without returning a row.
    void executeUpdate(const QString& sql, const QList<SQLiteValue>& params = {});
    // executeUpdate once for each of `count` runs, over one prepared statement
    // whose parameters `bindAt` gives for each run: a bulk write pays for the
    // parsing once, and its texts are bound without copies. Stops at the first
    // failure.
    void executeUpdates(const QString& sql, qsizetype count,
                        const std::function<void(qsizetype, SQLiteParameters&)>& bindAt);
    // Rows changed by the last INSERT, UPDATE or DELETE this connection finished.
    qint64 changes() const;
    // The first column of the first row, or 0 when there is no row or stepping fails.
    qint64 executeScalarInt64(const QString& sql, const QList<SQLiteValue>& params = {});

    // The write-ahead log's length in pages at which SQLite's own checkpoint
    // runs, its default.
    static constexpr int ownCheckpointPages = 1000;
    // From now on `committed` runs on the committing thread after each commit of
    // this connection, with the number of pages the write-ahead log then holds,
    // in place of SQLite's own checkpoint at ownCheckpointPages; an empty one
    // gives the checkpoints back to SQLite. `committed` must not throw.
    using CommitObserver = std::function<void(int logPages)>;
    void setCommitObserver(CommitObserver committed);
    // Copies into the database file what it can of the write-ahead log without
    // waiting for other connections, then flushes both files to the disk. Returns
    // at once when another connection is checkpointing.
    void checkpoint();

private:
    friend class SQLiteTextStartReader;

    struct ConnectionCloser
    {
        void operator()(sqlite3* connection) const;
    };
    struct StatementFinalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    static int onWalCommit(void* database, sqlite3*, const char*, int logPages);
    Statement prepare(const QString& sql, const QList<SQLiteValue>& params);
    void bindParameters(const QList<SQLiteValue>& params, sqlite3_stmt* statement);
    QString lastErrorMessage() const;

    // Never null once construction has completed; a member so that a failure
    // after sqlite3_open still closes the connection.
    std::unique_ptr<sqlite3, ConnectionCloser> m_db;
    CommitObserver m_commitObserver;
};
