// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardStore.h"

#include "core/BulkJobRunner.h"
#include "core/ClipboardStorageEngine.h"
#include "core/Clock.h"
#include "core/FreedMemory.h"
#include "core/HistoryJobs.h"
#include "core/Pasteboard.h"
#include "core/RetentionPurge.h"
#include "core/SearchRule.h"
#include "core/StorageError.h"
#include "core/StoreLines.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Ties the storage engine, the job runner, the capture writer and the monitor together into one
// history that views can watch. A copy goes from the monitor to the writer, whose change signal
// leads back to refreshItems(), which updates the recent list and emits the signals around that
// update. Most reads go straight to the engine and turn a storage failure into an empty answer.
// Short changes are handed to the job runner's whenIdle(), long ones to its run(), and both report
// through refreshItems(). Construction order and the reverse teardown matter, because the parts
// hold references to one another.
ClipboardStore* sharedStore = nullptr;

const QString fatalPrefix = QStringLiteral("[Wrenfold] Failed to initialize clipboard storage: ");

// The history holds whatever people copy, passwords included: the folder and
// the database files are for the user alone.
constexpr QFile::Permissions ownerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Creation failures are not reported here: opening the database in the folder
// fails next and says why.
void prepareSupportFolder(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts as missing; the second test
    // keeps the code from trying to create a folder in its place.
    if (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        QDir().mkpath(parent);
        QDir().mkdir(path, ownerOnlyFolder);
    }
    // This also covers a folder that was there before, whose mode may be wider. A path that is not
    // a folder is left alone.
    if (QFileInfo(path).isDir()) {
        QFile::setPermissions(path, ownerOnlyFolder);
    }
}

// SQLite gives the -wal and -shm files the main file's mode when it creates
// them; companions left by an earlier run are tightened here as well.
void restrictDatabaseFiles(const QString& databasePath)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString path = databasePath + suffix;
        if (QFileInfo(path).isFile()) {
            QFile::setPermissions(path, ownerOnlyFile);
        }
    }
}

// Only StorageError is absorbed; other exceptions pass through. A caller cannot tell the fallback
// from a genuine empty result: a count of 0 may mean no items or a failed read. The fallback's
// type also sets Result, which is why callers spell out qint64(0) or an empty optional.
template <typename Result, typename Read> Result readOr(Result fallback, Read read)
{
    try {
        return read();
    } catch (const StorageError&) {
        return fallback;
    }
}

// Returns false for a StorageError and lets other exceptions through. Callers that ignore the
// result follow up with a full refresh, which is right for either outcome.
template <typename Write> bool absorbFailure(Write write)
{
    try {
        write();
        return true;
    } catch (const StorageError&) {
        // The views show what the database holds after the following refresh.
        return false;
    }
}

qsizetype cutItemCount(const QList<ClipboardItem>& items)
{
    return std::count_if(items.begin(), items.end(),
                         [](const ClipboardItem& item) { return item.isContentCut; });
}

} // namespace

QString ClipboardStorePaths::databasePath() const
{
    return QDir(supportFolder).filePath(QStringLiteral("clipboard.db"));
}

QString ClipboardStorePaths::legacyFilePath() const
{
    return QDir(legacyFolder).filePath(QStringLiteral("clipboard-history.json"));
}

ClipboardStorePaths ClipboardStorePaths::inDataFolder(const QString& dataFolder)
{
    const QDir folder(dataFolder);
    return {folder.filePath(QStringLiteral("WrenfoldPro")),
            folder.filePath(QStringLiteral("ClipboardHistory"))};
}

// The parts are built in the order they need each other: the engine, then the job runner and the
// writer that refer to it, then the monitor, whose callback uses the writer. A missing data folder
// or an engine that cannot open throws ClipboardStoreInitError.
ClipboardStore::ClipboardStore(AppSettings& settings, Pasteboard& pasteboard, Clock& clock,
                               const ClipboardStorePaths& paths,
                               const ClipboardStorageEngineFactory& engineFactory, QObject* parent)
    : QObject(parent), m_settings(settings), m_pasteboard(pasteboard), m_clock(clock)
{
    // Without a data folder the database would land in the working directory.
    if (paths.supportFolder.isEmpty() || QDir::isRelativePath(paths.supportFolder)) {
        throw ClipboardStoreInitError(
            (fatalPrefix + QStringLiteral("no application data folder")).toStdString());
    }
    prepareSupportFolder(paths.supportFolder);
    const QString databasePath = paths.databasePath();
    try {
        m_storageEngine = engineFactory(databasePath, paths.legacyFilePath());
    } catch (const StorageError& error) {
        throw ClipboardStoreInitError((fatalPrefix + error.renderedCase()).toStdString());
    }
    // This has to follow the engine factory, since on a first run the database files do not exist
    // before it.
    restrictDatabaseFiles(databasePath);

    m_bulkJobs = std::make_unique<BulkJobRunner>(*m_storageEngine);
    connect(m_bulkJobs.get(), &BulkJobRunner::runningChanged, this,
            &ClipboardStore::bulkOperationRunningChanged);
    m_writer = std::make_unique<CaptureWriter>(*m_storageEngine, *m_bulkJobs, m_settings,
                                               paths.supportFolder);
    connect(m_writer.get(), &CaptureWriter::historyChanged, this,
            [this](const HistoryChange& change) { refreshItems(change); });
    connect(m_writer.get(), &CaptureWriter::savingProblemChanged, this,
            &ClipboardStore::savingProblemChanged);
    // The callback reaches m_writer through `this`, so the writer must exist before the monitor
    // captures and must outlive it; the destructor therefore resets the monitor first.
    m_monitor = std::make_unique<ClipboardCaptureMonitor>(
        m_settings, m_pasteboard, m_clock,
        [this](const ClipboardItem& item) { return m_writer->keep(item); }, this);
    m_recentItems = std::make_unique<RecentItems>(*m_storageEngine, publishedItemLimit);

    // Purging before the first refresh keeps expired items out of the recent list from the start.
    RetentionPurge::run(*m_storageEngine, retentionDays());
    refreshItems();
    // The writer's signals are connected by now, so a change reported from here reaches
    // refreshItems().
    m_writer->recordCopiesFromLastRun();
    observeSettings();
    // Monitoring starts last, when everything a capture passes through is in place.
    if (m_settings.startMonitoringImmediately()) {
        startMonitoring();
    }
}

ClipboardStore::~ClipboardStore()
{
    // Before anything is taken down: the monitor captures nothing more, the
    // worker finishes its job, and what waits is written or kept.
    m_monitor.reset();
    m_writer->finish();
    // A store that is not the installed one must not clear the pointer to another.
    if (sharedStore == this) {
        sharedStore = nullptr;
    }
}

ClipboardStore& ClipboardStore::shared()
{
    // qFatal() ends the program, so the dereference below is not reached with a null pointer.
    if (!sharedStore) {
        qFatal("ClipboardStore::shared() used before the store was installed");
    }
    return *sharedStore;
}

// Takes no ownership: the caller keeps the store alive, and its destructor clears the pointer
// again.
void ClipboardStore::setShared(ClipboardStore* store)
{
    sharedStore = store;
}

bool ClipboardStore::isMonitoring() const
{
    return m_monitor->isMonitoring();
}

void ClipboardStore::startMonitoring()
{
    m_monitor->startMonitoring();
}

void ClipboardStore::stopMonitoring()
{
    m_monitor->stopMonitoring();
}

void ClipboardStore::pollClipboard()
{
    m_monitor->pollClipboard();
}

void ClipboardStore::add(const QString& content)
{
    m_monitor->add(content);
}

bool ClipboardStore::isBulkOperationRunning() const
{
    return m_bulkJobs->isRunning();
}

const std::optional<QString>& ClipboardStore::savingProblem() const
{
    return m_writer->savingProblem();
}

qsizetype ClipboardStore::pendingWriteCount() const
{
    return m_writer->waitingCount();
}

bool ClipboardStore::copyToPasteboard(const ClipboardItem& item)
{
    if (item.isImage()) {
        // Items from lists hold pictures without their bytes, so an empty `data` means the picture
        // has to be loaded by id. Nothing comes back when the read fails or the item is gone, and
        // the clipboard then stays as it was.
        const std::optional<ClipboardImage> image =
            item.image.data.isEmpty() ? loadImage(item.id) : item.image;
        if (!image) {
            StoreLines::write(QStringLiteral("[Wrenfold] Could not read the item to copy"));
            return false;
        }
        m_pasteboard.clearAndWriteImage(*image);
        // The monitor is told only once a write has taken place; the failure paths return before
        // this point.
        m_monitor->noteOwnWrite();
        return true;
    }
    const std::optional<ClipboardItem> whole = withFullContent(item);
    if (!whole) {
        // Only the start of the text is at hand: copying that would lose the rest.
        StoreLines::write(QStringLiteral("[Wrenfold] Could not read the item to copy"));
        return false;
    }
    m_pasteboard.clearAndWriteText(whole->content);
    m_monitor->noteOwnWrite();
    return true;
}

// An item whose text is whole comes back unchanged, without a database read. For a cut one the
// text is loaded and the cut flag cleared; nothing is returned both when the read fails and when
// the item no longer exists.
std::optional<ClipboardItem> ClipboardStore::withFullContent(const ClipboardItem& item)
{
    if (!item.isContentCut) {
        return item;
    }
    const std::optional<QString> content =
        readOr(std::optional<QString>{}, [&] { return m_storageEngine->loadContent(item.id); });
    if (!content) {
        return std::nullopt;
    }
    return ClipboardItem{item.id, *content, item.createdAt, item.isSensitive, false};
}

std::optional<ClipboardImage> ClipboardStore::loadImage(const QUuid& id)
{
    return readOr(std::optional<ClipboardImage>{}, [&] { return m_storageEngine->loadImage(id); });
}

// The text at hand is searched first, as it costs no database read. Only a cut item that misses
// there is loaded whole, so a word beyond the cut is still found. A failed load counts as no
// match. The caller must pass a query that is already normalized.
bool ClipboardStore::matches(const ClipboardItem& item, const QString& normalizedQuery)
{
    if (SearchRule::matches(item.content, normalizedQuery)) {
        return true;
    }
    if (!item.isContentCut) {
        return false;
    }
    const std::optional<ClipboardItem> whole = withFullContent(item);
    return whole && SearchRule::matches(whole->content, normalizedQuery);
}

QList<ClipboardItem> ClipboardStore::items(const QDateTime& day)
{
    return readOr(QList<ClipboardItem>{}, [&] { return m_storageEngine->loadItems(day); });
}

QList<ClipboardItem> ClipboardStore::items(const QDateTime& day, double upTo, int limit)
{
    return readOr(QList<ClipboardItem>{},
                  [&] { return m_storageEngine->loadItemsUpTo(day, upTo, limit); });
}

QList<QDateTime> ClipboardStore::dayBuckets()
{
    return readOr(QList<QDateTime>{}, [&] { return m_storageEngine->loadDayBuckets(); });
}

qint64 ClipboardStore::itemCount(const QDateTime& day)
{
    return readOr(qint64(0), [&] { return m_storageEngine->itemCount(day); });
}

QList<ClipboardItem> ClipboardStore::recentItems(int limit)
{
    return readOr(QList<ClipboardItem>{}, [&] { return m_storageEngine->loadRecentItems(limit); });
}

// Unlike the other list reads, this one lets StorageError through, so callers can tell an
// unreadable history from an empty one and must be ready to catch it.
QList<ClipboardItem> ClipboardStore::allItems()
{
    return m_storageEngine->loadAllItems();
}

qint64 ClipboardStore::totalItemCount()
{
    return readOr(qint64(0), [&] { return m_storageEngine->totalItemCount(); });
}

qint64 ClipboardStore::storageSizeBytes()
{
    // No readOr() is needed, because the engine promises not to throw here.
    return m_storageEngine->storageSizeBytes();
}

void ClipboardStore::updateSensitivity(const QUuid& id, bool isSensitive)
{
    updateSensitivity(QSet<QUuid>{id}, isSensitive);
}

void ClipboardStore::updateSensitivity(const QSet<QUuid>& ids, bool isSensitive)
{
    if (ids.isEmpty()) {
        return;
    }
    // The ids are captured by value, since the job may run after the caller's set is gone.
    m_bulkJobs->whenIdle([this, ids, isSensitive] {
        const bool marked =
            absorbFailure([&] { m_storageEngine->updateSensitivity(ids, isSensitive); });
        // A failed write still refreshes, with a change that says nothing was altered, so
        // listeners get their signals either way.
        refreshItems(marked ? HistoryChange::marking(ids, isSensitive) : HistoryChange::none());
    });
}

void ClipboardStore::deleteItems(const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    m_bulkJobs->whenIdle([this, ids] {
        if (!absorbFailure([&] { m_storageEngine->deleteItems(ids); })) {
            refreshItems(HistoryChange::none());
            return;
        }
        // Asked for in the same job, right after the deletion, because the engine remembers only
        // its last successful one.
        const std::optional<HistoryChange::Removed> removed = m_storageEngine->lastRemoved();
        // When the engine cannot tell what went, none() would wrongly claim that nothing did, so a
        // default change is passed instead.
        refreshItems(removed ? HistoryChange::removing(*removed) : HistoryChange());
    });
}

void ClipboardStore::clearToday()
{
    // Copies still waiting to be written are dropped before the clear; otherwise they could be
    // written after it and bring today's items back.
    m_writer->dropWaiting([this](const ClipboardItem& item) { return isFromToday(item); });
    m_bulkJobs->whenIdle([this] {
        absorbFailure([&] { m_storageEngine->clearItemsForToday(); });
        refreshItems();
    });
}

void ClipboardStore::clearAll()
{
    // The same order as in clearToday(), with a test that accepts every waiting copy.
    m_writer->dropWaiting([](const ClipboardItem&) { return true; });
    m_bulkJobs->whenIdle([this] {
        absorbFailure([&] { m_storageEngine->deleteAllItems(); });
        refreshItems();
    });
}

void ClipboardStore::replaceAllItems(const QList<ClipboardItem>& items)
{
    m_bulkJobs->whenIdle([this, items] {
        // The captured list is const inside the lambda, so sorting needs a copy of its own.
        QList<ClipboardItem> newestFirst = items;
        HistoryJobs::sortNewestFirst(newestFirst);
        absorbFailure([&] { m_storageEngine->replaceAllItems(newestFirst); });
        // Runs whether or not the replacement succeeded, and removes new items that are already
        // past the retention period. The single refresh below covers both steps.
        absorbFailure([&] { m_storageEngine->purgeExpiredItems(retentionDays()); });
        refreshItems();
    });
}

void ClipboardStore::replaceAllItemsInBackground(
    std::function<QList<ClipboardItem>(const ReadProgress& reportRead)> loadItems,
    BulkFinished finished, BulkProgress progress)
{
    // The worker is stopped before the store goes, so `this` outlives the job;
    // events still queued for it then are dropped with it.
    auto post = [this, progress = std::move(progress)](std::optional<int> percent) {
        if (progress) {
            // The job reports from the worker; the queued call runs `progress` on the thread the
            // store lives in.
            QMetaObject::invokeMethod(
                this, [progress, percent] { progress(percent); }, Qt::QueuedConnection);
        }
    };
    auto loadWithThumbnails = [loadItems = std::move(loadItems),
                               make = m_makeThumbnail](const ReadProgress& reportRead) {
        QList<ClipboardItem> items = loadItems(reportRead);
        for (ClipboardItem& item : items) {
            // Runs inside the load step, so thumbnails are ready before anything is written.
            // Thumbnails that came with the items are kept, and without a maker the items pass
            // through unchanged.
            if (make && item.isImage() && item.image.thumbnail.isEmpty()) {
                item.image.thumbnail = make(item.image);
            }
        }
        return items;
    };
    // retentionDays() is evaluated here, before the job is handed over, so the worker does not
    // read the settings object.
    runBulkOperation(
        HistoryJobs::replaceAll(std::move(loadWithThumbnails), retentionDays(), std::move(post)),
        std::move(finished));
}

void ClipboardStore::makeMissingThumbnails()
{
    if (!m_makeThumbnail) {
        return;
    }
    m_bulkJobs->run(
        [make = m_makeThumbnail](ClipboardStorageEngine& engine) {
            // Starts as "nothing changed" and gains an entry for each thumbnail that was stored.
            BulkOutcome outcome{false, std::nullopt, HistoryChange::none()};
            for (const QUuid& id : engine.imagesWithoutThumbnail()) {
                const std::optional<ClipboardImage> image = engine.loadImage(id);
                // An item deleted since the ids were listed has no image and gives an empty
                // thumbnail, which the next test skips.
                const QByteArray thumbnail = image ? make(*image) : QByteArray();
                // Storing can fail too, if the picture is deleted while its thumbnail is being
                // made. With three ids and one deleted, the outcome holds two thumbnails and leads
                // to one refresh.
                if (!thumbnail.isEmpty() && engine.setImageThumbnail(id, thumbnail)) {
                    outcome.changedHistory = true;
                    outcome.change.thumbnails.insert(id, thumbnail);
                }
            }
            return outcome;
        },
        [this](const BulkOutcome& outcome) {
            if (outcome.changedHistory) {
                refreshItems(outcome.change);
            }
        });
}

void ClipboardStore::exportAllItemsInBackground(std::function<void(const ItemSource&)> write,
                                                BulkFinished finished)
{
    runBulkOperation(HistoryJobs::exportAll(std::move(write)), std::move(finished));
}

void ClipboardStore::clearTodayInBackground(BulkFinished finished)
{
    m_writer->dropWaiting([this](const ClipboardItem& item) { return isFromToday(item); });
    runBulkOperation(HistoryJobs::clearToday(), std::move(finished));
}

void ClipboardStore::clearAllInBackground(BulkFinished finished)
{
    m_writer->dropWaiting([](const ClipboardItem&) { return true; });
    runBulkOperation(HistoryJobs::clearAll(), std::move(finished));
}

// Refreshes before calling `finished`, so that the callback already sees the updated list.
// `finished` is called without a test, unlike the progress callback, so callers must pass one that
// can be called.
void ClipboardStore::runBulkOperation(BulkJob job, BulkFinished finished)
{
    m_bulkJobs->run(std::move(job),
                    [this, finished = std::move(finished)](const BulkOutcome& outcome) {
                        if (outcome.changedHistory) {
                            refreshItems(outcome.change);
                        }
                        finished(outcome.failure);
                    });
}

void ClipboardStore::refreshItems(HistoryChange change)
{
    // Emitted while the old list is still in place, so listeners can note what they need from it;
    // itemsChanged() follows once the new one is ready.
    Q_EMIT aboutToChange();
    const qsizetype cutItemsBefore = cutItemCount(m_recentItems->items());
    // Stored before the list is updated, so that listeners to itemsChanged() find the change that
    // belongs to it.
    m_lastChange = std::move(change);
    m_recentItems->apply(m_lastChange);
    // Fewer cut items means long texts have left the list. Going from 3 to 2 releases memory; one
    // leaving while another arrives keeps the count at 3 and does not.
    if (cutItemCount(m_recentItems->items()) < cutItemsBefore) {
        FreedMemory::releaseInBackground();
    }
    Q_EMIT itemsChanged();
}

void ClipboardStore::observeSettings()
{
    subscribeDistinct(&m_settings, &AppSettings::startMonitoringImmediately,
                      &AppSettings::startMonitoringImmediatelyChanged, this, [this](bool on) {
                          if (on) {
                              startMonitoring();
                          } else {
                              stopMonitoring();
                          }
                      });
    subscribeDistinct(&m_settings, &AppSettings::retentionPeriod,
                      &AppSettings::retentionPeriodChanged, this, [this](RetentionPeriod period) {
                          // The period is captured by value, so a purge that had to wait uses the
                          // setting that triggered it.
                          m_bulkJobs->whenIdle([this, period] {
                              absorbFailure(
                                  [&] { m_storageEngine->purgeExpiredItems(rawValue(period)); });
                              refreshItems();
                          });
                      });
}

int ClipboardStore::retentionDays() const
{
    return rawValue(m_settings.retentionPeriod());
}

bool ClipboardStore::isFromToday(const ClipboardItem& item) const
{
    // The clock gives seconds, so 12.3456 becomes 12345 whole milliseconds.
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.now() * 1000.0)));
    // Compares the starts of local days, not a span of 24 hours: a copy made a minute before
    // midnight is no longer from today two minutes later.
    return HistoryChange::dayOf(item.createdAt) == now.date().startOfDay();
}
