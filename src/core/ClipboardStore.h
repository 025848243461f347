#pragma once

#include "core/ClipboardItem.h"
#include "core/ClipboardKeeper.h"
#include "core/HistoryChange.h"
#include "core/PendingWriteQueue.h"
#include "core/TextFingerprint.h"

#include <QDateTime>
#include <QElapsedTimer>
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
class BulkHistoryWorker;
class Clock;
class ClipboardStorageEngine;
class Pasteboard;
class QTimer;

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

// Watches the clipboard, records new text, and is the only door to stored
// history. Lives on the user-interface thread.
class ClipboardStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int publishedItemLimit = 200;
    static constexpr int pollIntervalMs = 800;
    // How often writes that the database refused are tried again while they wait.
    static constexpr int pendingWriteRetryMs = 1000;
    // Captures at least this long (UTF-16 units) are written on the worker
    // thread: writing and indexing them would hold the event loop for longer
    // than a frame.
    static constexpr qsizetype backgroundWriteLength = 256 * 1024;

    ClipboardStore(AppSettings& settings, Pasteboard& pasteboard, Clock& clock,
                   const ClipboardStorePaths& paths,
                   const ClipboardStorageEngineFactory& engineFactory, QObject* parent = nullptr);
    ~ClipboardStore() override;

    static ClipboardStore& shared();
    static void setShared(ClipboardStore* store);

    // The newest items, at most 200, newest first, as lists show them
    // (ClipboardItem::shownPart()).
    const QList<ClipboardItem>& items() const { return m_items; }
    // What the last itemsChanged() announced.
    const HistoryChange& lastChange() const { return m_lastChange; }

    bool isMonitoring() const;
    void startMonitoring();
    // Stops the polling timer (monitoring off); used at quit.
    void stopMonitoring();

    void add(const QString& content);
    // Copies the whole text, also of an item whose shown text is cut.
    void copyToPasteboard(const ClipboardItem& item);
    // The item with its whole text, read from the database when lists hold it
    // cut; nothing when it cannot be read.
    std::optional<ClipboardItem> withFullContent(const ClipboardItem& item);
    // The search rule over the item's whole text; `normalizedQuery` comes from
    // SearchRule::normalizedQuery().
    bool matches(const ClipboardItem& item, const QString& normalizedQuery);

    // As lists show them (ClipboardItem::shownPart()), as is recentItems().
    QList<ClipboardItem> items(const QDateTime& day);
    QList<QDateTime> dayBuckets();
    qint64 itemCount(const QDateTime& day);
    QList<ClipboardItem> recentItems(int limit);
    // Throws StorageError: the backup export reports it.
    QList<ClipboardItem> allItems();
    qint64 totalItemCount();
    qint64 storageSizeBytes();
    void updateSensitivity(const QUuid& id, bool isSensitive);
    void updateSensitivity(const QSet<QUuid>& ids, bool isSensitive);
    void deleteItems(const QSet<QUuid>& ids);
    void clearToday();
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

    // The long operations, run off this thread (BulkHistoryWorker) with the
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
    bool isBulkOperationRunning() const { return m_bulkOperationsRunning > 0; }

    // Runs one poll at once; the timer queues the same step.
    void pollClipboard();

    // Why captured items are waiting in memory instead of being saved; nothing
    // while every capture is saved.
    const std::optional<QString>& savingProblem() const { return m_savingProblem; }
    qsizetype pendingWriteCount() const { return m_pendingWrites.size(); }

Q_SIGNALS:
    // Before `items` is reassigned, then after (always, even when unchanged).
    void aboutToChange();
    void itemsChanged();
    void bulkOperationRunningChanged(bool running);
    void savingProblemChanged();

private:
    struct BulkOutcome
    {
        bool changedHistory = false;
        std::optional<QString> failure{};
        // What the job changed, when it can tell.
        HistoryChange change{};
        // A capture the job could not write: it waits with the others.
        std::optional<ClipboardItem> unsaved{};
    };
    using BulkJob = std::function<BulkOutcome(ClipboardStorageEngine&)>;

    void runBulkOperation(BulkJob job, BulkFinished finished);
    // False when there is no worker thread to write on.
    bool writeInBackground(const ClipboardItem& item);
    bool ensureBulkWorker();
    void finishBulkOperation(const BulkOutcome& outcome, const BulkFinished& finished);

    // Says so on standard output when the text is over the Largest Item setting.
    bool isOverSizeLimit(const QString& content) const;
    bool shouldSuppressDuplicate(const QString& content) const;
    // Records a copied text under the duplicate and size rules; true when the
    // history holds it afterwards (recorded now, or a repeat of the last one).
    bool capture(const QString& content);
    void onPasteboardAbandoned();
    void refreshItems(HistoryChange change = {});
    void observeSettings();
    // The number of items deleted, or -1 when it is not known.
    qint64 purge();
    void schedulePoll();
    void onPasteboardChanged();
    // Writes what waits, oldest first; true when anything was written.
    bool writePendingItems();
    void retryPendingItems();
    void keepForLater(const ClipboardItem& item);
    void scheduleRetry();
    void setSavingProblem(const std::optional<QString>& problem);

    QList<ClipboardItem> m_items;
    HistoryChange m_lastChange;
    AppSettings& m_settings;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    std::unique_ptr<ClipboardStorageEngine> m_storageEngine;
    // Present while monitoring. Repeats on a clipboard that cannot notify;
    // otherwise armed once per change notification, for the next tick of the
    // cadence that `m_cadence` measures.
    QTimer* m_timer = nullptr;
    QElapsedTimer m_cadence;
    bool m_pasteboardNotifies = false;
    PendingWriteQueue m_pendingWrites;
    bool m_retryScheduled = false;
    std::optional<QString> m_savingProblem;
    long long m_lastChangeCount = 0;
    ClipboardKeeper m_keeper{m_pasteboard};
    std::optional<TextFingerprint> m_lastAcceptedContent;
    std::optional<double> m_lastAcceptedAt;
    // Declared after the engine, so that it is stopped before the engine closes.
    std::unique_ptr<BulkHistoryWorker> m_bulkWorker;
    int m_bulkOperationsRunning = 0;
};
