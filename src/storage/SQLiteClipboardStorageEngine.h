// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardStorageEngine.h"
#include "core/Clock.h"
#include "storage/SQLiteDatabase.h"
#include "storage/WalCheckpointer.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>

// Keeps the clipboard history in one SQLite database file. Every database
// failure is thrown as SQLiteDatabaseError. One engine is used on one thread at a time.
class SQLiteClipboardStorageEngine final : public ClipboardStorageEngine
{
public:
    // How long a worker connection waits for another program's write lock.
    static constexpr int workerBusyTimeoutMs = 10'000;

    // Opens (or creates, readable by the owner only) the database, creates the
    // schema, then imports the legacy JSON file once when a path is given. Throws
    // SQLiteDatabaseError when the database cannot be opened or the schema
    // cannot be created; the import reports its own failures and never throws.
    // `clock` gives the present moment for the purge and for clearing today.
    // Its commits never wait for a checkpoint: a WalCheckpointer runs them.
    SQLiteClipboardStorageEngine(const QString& databasePath,
                                 std::optional<QString> jsonMigrationPath,
                                 Clock& clock = SystemClock::instance());

    void insert(const ClipboardItem& item) override;
    QList<ClipboardItem> loadRecentItems(int limit) override;
    QList<ClipboardItem> loadItemsFrom(double createdAt, const QSet<QUuid>& held,
                                       int limit) override;
    std::optional<QString> loadContent(const QUuid& id) override;
    std::optional<ClipboardImage> loadImage(const QUuid& id) override;
    void releaseMemory() override;
    QList<ClipboardItem> loadItems(const QDateTime& date) override;
    QList<ClipboardItem> loadItemsUpTo(const QDateTime& date, double upTo, int limit) override;
    QList<ClipboardItem> loadAllItems() override;
    void visitAllItems(const std::function<void(const ClipboardItem&)>& visit) override;
    void deleteItems(const QSet<QUuid>& ids) override;
    void updateSensitivity(const QSet<QUuid>& ids, bool isSensitive) override;
    bool setImageThumbnail(const QUuid& id, const QByteArray& thumbnail) override;
    QList<QUuid> imagesWithoutThumbnail() override;
    void clearItemsForToday() override;
    void deleteAllItems() override;
    void replaceAllItems(const QList<ClipboardItem>& items) override;
    QList<QDateTime> loadDayBuckets() override;
    qint64 itemCount(const QDateTime& date) override;
    qint64 totalItemCount() override;
    qint64 storageSizeBytes() const override;
    void purgeExpiredItems(int retentionDays) override;
    std::optional<HistoryChange::Removed> lastRemoved() const override { return m_lastRemoved; }
    void waitForLocksUpTo(int milliseconds) override;
    std::unique_ptr<ClipboardStorageEngine> openWorkerConnection() override;

private:
    // A worker connection checkpoints by itself, off the user-interface thread.
    enum class Checkpoints
    {
        inCommits,
        onOwnThread
    };
    SQLiteClipboardStorageEngine(const QString& databasePath,
                                 std::optional<QString> jsonMigrationPath, Clock& clock,
                                 Checkpoints checkpoints);

    // Start and end of the local day holding `date`, in seconds since 1970.
    using DayRange = std::pair<double, double>;

    // The six schema statements in one transaction, upgrading older layouts.
    void createSchema();
    QList<ClipboardItem> executeItemQuery(const QString& sql, const QList<SQLiteValue>& params);
    // Items as lists show them, from the rows that `clauses` (WHERE, ORDER BY,
    // LIMIT) choose, reading only the start of each text.
    QList<ClipboardItem> executeStartQuery(const QString& clauses,
                                           const QList<SQLiteValue>& params);
    // Runs a DELETE ... RETURNING id, created_at and keeps what it deleted.
    void executeDelete(const QString& sql, const QList<SQLiteValue>& params);
    static std::optional<DayRange> dayRange(const QDateTime& date);
    QDateTime now() const;

    QString m_databasePath;
    Clock& m_clock;
    SQLiteDatabase m_db;
    // Declared after the connection it serves, so that it stops first.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    std::optional<HistoryChange::Removed> m_lastRemoved;
};
