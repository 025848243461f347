// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteDatabase.h"

#include <optional>
#include <sqlite3.h>
#include <type_traits>
#include <variant>

namespace {

// SQLITE_TRANSIENT: SQLite copies bound text, so nothing has to outlive the call.
const sqlite3_destructor_type sqliteTransient = SQLITE_TRANSIENT;

// Copies up to the first NUL, which suits SQLite's own messages and column names; stored text goes
// through columnText() instead.
QString textOf(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads by byte count, not up to the first NUL, so text holding U+0000 survives.
QString columnText(sqlite3_stmt* statement, int index)
{
    // The text is fetched before its size: sqlite3_column_text() may convert the value to UTF-8,
    // and sqlite3_column_bytes() then counts the converted bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, index));
}

// NULL becomes nullopt. Text and blobs are copied out, because SQLite's pointers hold only until
// the next step or the end of the statement.
std::optional<SQLiteColumnValue> columnValue(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return SQLiteColumnValue(qint64(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return SQLiteColumnValue(sqlite3_column_double(statement, index));
    case SQLITE_TEXT:
        return SQLiteColumnValue(columnText(statement, index));
    case SQLITE_BLOB: {
        // An empty blob reads as a null pointer.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        return SQLiteColumnValue(
            QByteArray(bytes, bytes ? sqlite3_column_bytes(statement, index) : 0));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void SQLiteParameters::addText(QByteArray utf8)
{
    // SQLITE_STATIC makes SQLite read these bytes in place, so they are kept here until the row
    // has been written. A later append may move the QByteArray objects, but not the bytes they
    // point to.
    if (!m_failedAt)
        m_kept.append(std::move(utf8));
    bind([&] {
        const QByteArray& kept = m_kept.last();
        return sqlite3_bind_text64(m_statement, m_count + 1, kept.constData(),
                                   sqlite3_uint64(kept.size()), SQLITE_STATIC, SQLITE_UTF8);
    });
}

void SQLiteParameters::addReal(double value)
{
    bind([&] { return sqlite3_bind_double(m_statement, m_count + 1, value); });
}

void SQLiteParameters::addInteger(qint64 value)
{
    bind([&] { return sqlite3_bind_int64(m_statement, m_count + 1, value); });
}

void SQLiteParameters::addBlob(QByteArray bytes)
{
    // Skipped after a refusal, when bind() would not run the lambda that reads m_kept.last()
    // either.
    if (!m_failedAt)
        m_kept.append(std::move(bytes));
    bind([&] {
        const QByteArray& kept = m_kept.last();
        // A null pointer would bind NULL, not an empty blob.
        return sqlite3_bind_blob64(m_statement, m_count + 1, kept.isEmpty() ? "" : kept.constData(),
                                   sqlite3_uint64(kept.size()), SQLITE_STATIC);
    });
}

void SQLiteParameters::clear()
{
    // This releases buffers the statement may still point to, so the statement is reset first and
    // each value is bound anew before the next step.
    m_kept.clear();
    m_count = 0;
}

// m_count is the zero-based place of the value, while SQLite numbers from one: the third value is
// bound at 3, and if it is refused m_failedAt holds 2. The count moves on after a refusal too.
void SQLiteParameters::bind(const std::function<int()>& call)
{
    // After a refusal nothing more is bound, so SQLite's message stays the
    // refusal's.
    if (!m_failedAt && call() != SQLITE_OK)
        m_failedAt = m_count;
    ++m_count;
}

void SQLiteDatabase::ConnectionCloser::operator()(sqlite3* connection) const
{
    // SQLite refuses to close a connection that still has open statements, so each Statement has
    // to end before the connection does.
    sqlite3_close(connection);
}

void SQLiteDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SQLiteDatabase::SQLiteDatabase(const QString& path)
{
    sqlite3* connection = nullptr;
    const int result = sqlite3_open(path.toUtf8().constData(), &connection);
    if (result != SQLITE_OK || !connection) {
        // The message belongs to the connection and has to be copied before the close. SQLite
        // usually hands out a connection even when opening fails, and that one needs closing as
        // well.
        const QString message =
            connection ? textOf(sqlite3_errmsg(connection)) : QStringLiteral("Unknown error");
        sqlite3_close(connection);
        throw SQLiteDatabaseError::openFailed(path, message);
    }
    m_db.reset(connection);
    // Another program holding the write lock (a sqlite3 shell inside a
    // transaction) is waited for briefly; after that the write fails and the
    // caller keeps its data for later, rather than freezing the window.
    sqlite3_busy_timeout(m_db.get(), busyTimeoutMs);
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // In WAL mode a commit then returns without waiting for the disk: a crash
    // of the program loses nothing committed, a power cut at most the last
    // commits, and the database stays intact either way.
    execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    execute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(logSizeLimitBytes));
}

void SQLiteDatabase::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db.get(), milliseconds);
}

SQLiteDatabase::~SQLiteDatabase() = default;

void SQLiteDatabase::execute(const QString& sql)
{
    char* errorText = nullptr;
    const int result =
        sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &errorText);
    if (result == SQLITE_OK)
        return;
    // The text is copied before sqlite3_free() releases it; without one, the connection's last
    // message stands in.
    const QString message = errorText ? textOf(errorText) : lastErrorMessage();
    sqlite3_free(errorText);
    throw SQLiteDatabaseError::executionFailed(sql, message);
}

QList<SQLiteRow> SQLiteDatabase::executeQuery(const QString& sql, const QList<SQLiteValue>& params)
{
    QList<SQLiteRow> rows;
    // The row is copied, since visitRows() overwrites the same one at the next step.
    visitRows(sql, params, [&](const SQLiteRow& row) { rows.append(row); });
    return rows;
}

void SQLiteDatabase::visitRows(const QString& sql, const QList<SQLiteValue>& params,
                               const std::function<void(const SQLiteRow&)>& visit)
{
    const Statement statement = prepare(sql, params);
    const int columnCount = sqlite3_column_count(statement.get());
    // The index is stored beside the name, so leaving out a column without a name does not shift
    // the others.
    QList<std::pair<int, QString>> namedColumns;
    for (int index = 0; index < columnCount; ++index) {
        if (const char* name = sqlite3_column_name(statement.get(), index))
            namedColumns.append({index, textOf(name)});
    }

    // One row whose values each step replaces: its columns are laid out once.
    SQLiteRow row;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // A NULL is set as well, so that no value of the previous row stays behind.
        for (const auto& [index, name] : namedColumns)
            row.set(name, columnValue(statement.get(), index));
        visit(row);
    }
    // The rows read before a failure would pass for the whole answer (an
    // export would be cut short without a word), so the query fails instead.
    if (result != SQLITE_DONE)
        throw SQLiteDatabaseError::executionFailed(sql, lastErrorMessage());
}

// For statements that return no rows: a first step yielding a row counts as a failure here, so
// DELETE ... RETURNING goes through visitRows(). Matching no row is a success.
void SQLiteDatabase::executeUpdate(const QString& sql, const QList<SQLiteValue>& params)
{
    const Statement statement = prepare(sql, params);
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        throw SQLiteDatabaseError::executionFailed(sql, lastErrorMessage());
}

// Compiles the statement once and runs it `count` times. It opens no transaction: when row 5
// fails, rows 0 to 4 stay written unless the caller's own transaction rolls them back. `bindAt`
// has to bind every mark each time, because a reset keeps the old bindings.
void SQLiteDatabase::executeUpdates(const QString& sql, qsizetype count,
                                    const std::function<void(qsizetype, SQLiteParameters&)>& bindAt)
{
    const Statement statement = prepare(sql, {});
    SQLiteParameters parameters(statement.get());
    for (qsizetype index = 0; index < count; ++index) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset. On the
        // first round this does nothing.
        sqlite3_reset(statement.get());
        parameters.clear();
        bindAt(index, parameters);
        // Checked before the step, so a row with a refused value is never written.
        if (parameters.m_failedAt)
            throw SQLiteDatabaseError::bindFailed(*parameters.m_failedAt, lastErrorMessage());
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            throw SQLiteDatabaseError::executionFailed(sql, lastErrorMessage());
    }
}

// Counts the rows of the latest INSERT, UPDATE or DELETE, without those changed by triggers, so it
// has to be read before the next write on this connection.
qint64 SQLiteDatabase::changes() const
{
    return sqlite3_changes64(m_db.get());
}

qint64 SQLiteDatabase::executeScalarInt64(const QString& sql, const QList<SQLiteValue>& params)
{
    const Statement statement = prepare(sql, params);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return 0;
    // A NULL reads as 0, and rows after the first are not looked at.
    return sqlite3_column_int64(statement.get(), 0);
}

void SQLiteDatabase::setCommitObserver(CommitObserver committed)
{
    m_commitObserver = std::move(committed);
    // SQLite has one slot for both: the hook replaces automatic checkpoints, leaving them to the
    // observer, and an empty observer brings them back. The hook keeps `this`, so the object must
    // stay at its address.
    if (m_commitObserver)
        sqlite3_wal_hook(m_db.get(), &SQLiteDatabase::onWalCommit, this);
    else
        sqlite3_wal_autocheckpoint(m_db.get(), ownCheckpointPages);
}

// Runs inside the call that committed, on its thread, after the commit is done. The observer must
// not throw, as the exception would have to pass through SQLite's C code.
int SQLiteDatabase::onWalCommit(void* database, sqlite3*, const char*, int logPages)
{
    static_cast<SQLiteDatabase*>(database)->m_commitObserver(logPages);
    return SQLITE_OK;
}

void SQLiteDatabase::checkpoint()
{
    const int result =
        sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A passive checkpoint copies what it can without waiting for readers or writers. Busy is
    // therefore no failure: the pages left in the log wait for a later checkpoint.
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        throw SQLiteDatabaseError::executionFailed(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"),
                                                   lastErrorMessage());
}

SQLiteDatabase::Statement SQLiteDatabase::prepare(const QString& sql,
                                                  const QList<SQLiteValue>& params)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw SQLiteDatabaseError::prepareFailed(sql, lastErrorMessage());
    // Owned before binding, so a refused parameter does not leak the statement. Only the first
    // statement in `sql` is compiled.
    Statement statement(raw);
    bindParameters(params, statement.get());
    return statement;
}

void SQLiteDatabase::bindParameters(const QList<SQLiteValue>& params, sqlite3_stmt* statement)
{
    for (qsizetype i = 0; i < params.size(); ++i) {
        // The value at index 0 goes to position 1, yet a failure reports the index. A value too
        // many is refused by SQLite; a mark without a value stays NULL.
        const int position = int(i + 1);
        const int result = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>) {
                    // This buffer ends with the branch, hence the copying bind, unlike
                    // SQLiteParameters, which keeps its bytes.
                    const QByteArray utf8 = value.toUtf8();
                    return sqlite3_bind_text64(statement, position, utf8.constData(),
                                               sqlite3_uint64(utf8.size()), sqliteTransient,
                                               SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    return sqlite3_bind_int64(statement, position, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(statement, position, value);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    // As in addBlob(), an empty array needs a non-null pointer to be stored as an
                    // empty blob.
                    return sqlite3_bind_blob64(statement, position,
                                               value.isEmpty() ? "" : value.constData(),
                                               sqlite3_uint64(value.size()), sqliteTransient);
                } else {
                    return sqlite3_bind_null(statement, position);
                }
            },
            params[i].payload());
        if (result != SQLITE_OK)
            throw SQLiteDatabaseError::bindFailed(int(i), lastErrorMessage());
    }
}

QString SQLiteDatabase::lastErrorMessage() const
{
    // Describes the latest call on the connection, so it is read before another call can replace
    // it.
    return textOf(sqlite3_errmsg(m_db.get()));
}
