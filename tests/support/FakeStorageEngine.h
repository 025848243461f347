// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardStorageEngine.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class Clock;

// A storage engine over a list in memory, with the same day, purge and
// replacement rules as the SQLite one. Each operation can be told to throw
// StorageError, and every call is recorded, so tests see what the store asked.
class FakeStorageEngine final : public ClipboardStorageEngine
{
public:
    enum class Operation
    {
        insert,
        loadRecentItems,
        loadItemsFrom,
        loadContent,
        loadImage,
        loadItems,
        loadAllItems,
        deleteItems,
        updateSensitivity,
        setImageThumbnail,
        clearItemsForToday,
        deleteAllItems,
        replaceAllItems,
        loadDayBuckets,
        itemCount,
        totalItemCount,
        purgeExpiredItems,
        openWorkerConnection,
    };

    // `clock` gives "now" for the purge and for clearing today; it must outlive
    // the engine.
    explicit FakeStorageEngine(Clock& clock, QList<ClipboardItem> rows = {});

    void insert(const ClipboardItem& item) override;
    QList<ClipboardItem> loadRecentItems(int limit) override;
    QList<ClipboardItem> loadItemsFrom(double createdAt, const QSet<QUuid>& held,
                                       int limit) override;
    std::optional<QString> loadContent(const QUuid& id) override;
    std::optional<ClipboardImage> loadImage(const QUuid& id) override;
    QList<ClipboardItem> loadItems(const QDateTime& date) override;
    QList<ClipboardItem> loadAllItems() override;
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
    qint64 storageSizeBytes() const override { return m_storageSizeBytes; }
    void purgeExpiredItems(int retentionDays) override;
    std::optional<HistoryChange::Removed> lastRemoved() const override { return m_lastRemoved; }
    // The connection offered, once; none by default, so jobs run in place.
    // Failing, it throws as a connection that cannot be opened.
    std::unique_ptr<ClipboardStorageEngine> openWorkerConnection() override;
    // The engine the next openWorkerConnection() hands over, to run jobs on a
    // thread over rows of its own.
    void offerWorkerConnection(std::unique_ptr<ClipboardStorageEngine> engine)
    {
        m_workerConnection = std::move(engine);
    }

    // From now on `operation` throws StorageError (with failureText()) and
    // changes nothing; failNothing() undoes every such order.
    void failOn(Operation operation) { m_failing.insert(operation); }
    // The same, with the text the database would give ("database or disk is full").
    void failOn(Operation operation, const QString& reason);
    void failOnEverything();
    void failNothing()
    {
        m_failing.clear();
        m_failureReasons.clear();
    }
    static QString failureText(Operation operation);

    // The stored rows in storage order (not sorted).
    const QList<ClipboardItem>& rows() const { return m_rows; }
    // Every operation called, failing ones included, in call order.
    const QList<Operation>& calls() const { return m_calls; }
    int callCount(Operation operation) const { return int(m_calls.count(operation)); }
    void clearCalls() { m_calls.clear(); }
    // The day counts purgeExpiredItems() received, in call order.
    const QList<int>& purgeRetentionDays() const { return m_purgeRetentionDays; }
    void setStorageSizeBytes(qint64 bytes) { m_storageSizeBytes = bytes; }

private:
    void enter(Operation operation);
    QList<ClipboardItem> newestFirst() const;
    void removeRows(const std::function<bool(const ClipboardItem&)>& remove);

    Clock& m_clock;
    QList<ClipboardItem> m_rows;
    QSet<Operation> m_failing;
    QHash<Operation, QString> m_failureReasons;
    QList<Operation> m_calls;
    QList<int> m_purgeRetentionDays;
    qint64 m_storageSizeBytes = 0;
    std::optional<HistoryChange::Removed> m_lastRemoved;
    std::unique_ptr<ClipboardStorageEngine> m_workerConnection;
};
