#pragma once

#include "storage/SQLiteDatabaseError.h"
#include "storage/SQLiteRow.h"
#include "storage/SQLiteValue.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection in write-ahead-log mode with synchronous=NORMAL. Every statement is
// prepared, bound, stepped and finalised inside one call. Every failure throws SQLiteDatabaseError.
class SQLiteDatabase
{
public:
    // The longest a statement waits for another connection's lock before it
    // fails with "database is locked".
    static constexpr int busyTimeoutMs = 100;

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
    // Fails unless the statement finishes without returning a row.
    void executeUpdate(const QString& sql, const QList<SQLiteValue>& params = {});
    // executeUpdate once for each of `count` parameter lists, over one prepared
    // statement: a bulk write pays for the parsing once. Stops at the first failure.
    void executeUpdates(const QString& sql, qsizetype count,
                        const std::function<QList<SQLiteValue>(qsizetype)>& parametersAt);
    // Rows changed by the last INSERT, UPDATE or DELETE this connection finished.
    qint64 changes() const;
    // The first column of the first row, or 0 when there is no row or stepping fails.
    qint64 executeScalarInt64(const QString& sql, const QList<SQLiteValue>& params = {});

    // From now on `committed` runs on the committing thread after each commit of
    // this connection, with the number of pages the write-ahead log then holds,
    // in place of SQLite's own checkpoint once the log reaches 1,000 pages; an
    // empty one gives the checkpoints back to SQLite. `committed` must not throw.
    using CommitObserver = std::function<void(int logPages)>;
    void setCommitObserver(CommitObserver committed);
    // Copies into the database file what it can of the write-ahead log without
    // waiting for other connections, then flushes both files to the disk. Returns
    // at once when another connection is checkpointing.
    void checkpoint();

private:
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
