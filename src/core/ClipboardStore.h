// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureWriter.h"
#include "core/ClipboardCaptureMonitor.h"
#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"
#include "core/RecentItems.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class AppSettings;
class BulkJobRunner;
struct BulkOutcome;
class Clock;
class ClipboardStorageEngine;
class Pasteboard;

// Thrown by the constructor when the database cannot be opened; what() is the
// complete fatal line, "[Wrenfold] Failed to initialize clipboard storage: ...".
class ClipboardStoreInitError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the store keeps its files.
struct ClipboardStorePaths
{
    QString supportFolder; // .../WrenfoldPro
    QString legacyFolder;  // .../ClipboardHistory
    QString databasePath() const;
    QString legacyFilePath() const;
    // Both folders inside the given application-data folder.
    static ClipboardStorePaths inDataFolder(const QString& dataFolder);
};

// Opens the engine on a database path with an optional legacy file to migrate.
// Throws StorageError when the database cannot be opened.
using ClipboardStorageEngineFactory = std::function<std::unique_ptr<ClipboardStorageEngine>(
    const QString& databasePath, const std::optional<QString>& legacyFilePath)>;

// Watches the clipboard, records new text and pictures, and is the only door to stored
// history: the face the windows use over the capture monitor, the writer of
// what it captured, the runner of bulk jobs and the list of recent items,
// which it owns and wires together. Lives on the user-interface thread.
class ClipboardStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int publishedItemLimit = 200;
    static constexpr int pollIntervalMs = ClipboardCaptureMonitor::pollIntervalMs;
    static constexpr int pendingWriteRetryMs = CaptureWriter::retryMs;
    static constexpr qsizetype backgroundWriteLength = CaptureWriter::backgroundWriteLength;

    ClipboardStore(AppSettings& settings, Pasteboard& pasteboard, Clock& clock,
                   const ClipboardStorePaths& paths,
                   const ClipboardStorageEngineFactory& engineFactory, QObject* parent = nullptr);
    // Writes what still waits, keeping in a file what cannot be written.
    ~ClipboardStore() override;

    static ClipboardStore& shared();
    static void setShared(ClipboardStore* store);

    // The newest items, at most 200, newest first, as lists show them
    // (ClipboardItem::shownPart()).
    const QList<ClipboardItem>& items() const { return m_recentItems->items(); }
    // What the last itemsChanged() announced.
    const HistoryChange& lastChange() const { return m_lastChange; }

    bool isMonitoring() const;
    void startMonitoring();
    // Stops the polling timer (monitoring off); used at quit.
    void stopMonitoring();

    void add(const QString& content);
    // Copies the whole text, also of an item whose shown text is cut, or the
    // whole picture of an image item. False when it cannot be read: the
    // clipboard still holds what it held.
    bool copyToPasteboard(const ClipboardItem& item);
    // The whole picture of an image item, with its bytes, read from the
    // database (lists hold pictures without them); nothing when it cannot be
    // read or the item holds text.
    std::optional<ClipboardImage> loadImage(const QUuid& id);
    // The item with its whole text, read from the database when lists hold it
    // cut; nothing when it cannot be read.
    std::optional<ClipboardItem> withFullContent(const ClipboardItem& item);
    // The search rule over the item's whole text; `normalizedQuery` comes from
    // SearchRule::normalizedQuery().
    bool matches(const ClipboardItem& item, const QString& normalizedQuery);

    // As lists show them (ClipboardItem::shownPart()), as is recentItems().
    QList<ClipboardItem> items(const QDateTime& day);
    // The newest `limit` of them (all for a negative limit) created at `upTo`
    // or before.
    QList<ClipboardItem> items(const QDateTime& day, double upTo, int limit);
    QList<QDateTime> dayBuckets();
    qint64 itemCount(const QDateTime& day);
    QList<ClipboardItem> recentItems(int limit);
    // Throws StorageError: the backup export reports it.
    QList<ClipboardItem> allItems();
    qint64 totalItemCount();
    qint64 storageSizeBytes();
    // The changes below wait while a bulk job or a long write holds the
    // history, and are carried out, in the order asked, once it is done.
    void updateSensitivity(const QUuid& id, bool isSensitive);
    void updateSensitivity(const QSet<QUuid>& ids, bool isSensitive);
    void deleteItems(const QSet<QUuid>& ids);
    // Also drops the copies of today that wait to be written.
    void clearToday();
    // Also drops every copy that waits to be written.
    void clearAll();
    void replaceAllItems(const QList<ClipboardItem>& items);

    // The failure's description when a background operation failed.
    using BulkFinished = std::function<void(const std::optional<QString>& failure)>;
    // How much of its input an import has read, in percent; called on the worker.
    using ReadProgress = std::function<void(int percent)>;
    // The share of an import's input read so far, on this thread, at most about
    // ten times a second and always at 100; then nothing while the history is
    // written, whose length cannot be told beforehand.
    using BulkProgress = std::function<void(std::optional<int> percent)>;

    // Draws the thumbnail of a picture from its bytes (ClipboardImage), which
    // this layer cannot decode; an empty result leaves the picture without one.
    // Called off this thread.
    using ThumbnailMaker = ThumbnailWorker::Maker;
    // Captured and imported pictures get their thumbnails from `make`; without
    // one they have none. A captured picture is stored first and gets its
    // thumbnail once made, announced as a change of its own.
    void setThumbnailMaker(const ThumbnailMaker& make)
    {
        m_makeThumbnail = make;
        m_writer->setThumbnailMaker(make);
    }
    // Makes, on the worker, the thumbnails the stored pictures lack: one
    // captured just before the last quit may have had none yet.
    void makeMissingThumbnails();

    // The long operations, run off this thread (BulkJobRunner) with the
    // results of their direct forms. Copies captured meanwhile are held and
    // recorded after them, with their own times. `finished` runs on this thread
    // once the store has reloaded.
    //
    // `loadItems` runs on the worker and tells `reportRead` how far it is; when
    // it throws, nothing changes and its what() is the failure.
    void replaceAllItemsInBackground(
        std::function<QList<ClipboardItem>(const ReadProgress& reportRead)> loadItems,
        BulkFinished finished, BulkProgress progress = {});
    // Hands every item, newest first, to its visitor as it is read.
    using ItemSource = std::function<void(const std::function<void(const ClipboardItem&)>&)>;
    // `write` runs on the worker with the source of every item; a failure to
    // read them or `write` throwing is reported.
    void exportAllItemsInBackground(std::function<void(const ItemSource&)> write,
                                    BulkFinished finished);
    void clearTodayInBackground(BulkFinished finished);
    void clearAllInBackground(BulkFinished finished);
    bool isBulkOperationRunning() const;

    // Runs one poll at once; the timer queues the same step.
    void pollClipboard();

    // Why captured items are waiting in memory instead of being saved; nothing
    // while every capture is saved.
    const std::optional<QString>& savingProblem() const;
    qsizetype pendingWriteCount() const;

Q_SIGNALS:
    // Before `items` is reassigned, then after (always, even when unchanged).
    void aboutToChange();
    void itemsChanged();
    void bulkOperationRunningChanged(bool running);
    void savingProblemChanged();

private:
    using BulkJob = std::function<BulkOutcome(ClipboardStorageEngine&)>;

    void runBulkOperation(BulkJob job, BulkFinished finished);
    void refreshItems(HistoryChange change = {});
    void observeSettings();
    int retentionDays() const;
    // Whether an item was created on the clock's present local day.
    bool isFromToday(const ClipboardItem& item) const;

    AppSettings& m_settings;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    std::unique_ptr<ClipboardStorageEngine> m_storageEngine;
    // Declared after the engine, so that its worker stops before the engine closes.
    std::unique_ptr<BulkJobRunner> m_bulkJobs;
    std::unique_ptr<CaptureWriter> m_writer;
    std::unique_ptr<ClipboardCaptureMonitor> m_monitor;
    std::unique_ptr<RecentItems> m_recentItems;
    HistoryChange m_lastChange;
    ThumbnailMaker m_makeThumbnail;
};
