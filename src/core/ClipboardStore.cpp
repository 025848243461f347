#include "core/ClipboardStore.h"

#include "core/BulkHistoryWorker.h"
#include "core/ClipboardStorageEngine.h"
#include "core/Clock.h"
#include "core/Pasteboard.h"
#include "core/SearchRule.h"
#include "core/StorageError.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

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
    if (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        QDir().mkpath(parent);
        QDir().mkdir(path, ownerOnlyFolder);
    }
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

template <typename Result, typename Read> Result readOr(Result fallback, Read read)
{
    try {
        return read();
    } catch (const StorageError&) {
        return fallback;
    }
}

// Whether the write succeeded.
void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

constexpr qint64 bytesPerMegabyte = 1'000'000;

// The text's length in UTF-8, counted without encoding a copy of it.
qint64 utf8Size(const QString& text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair is four bytes, two for each half.
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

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

// The shortest time between two progress reports of a background import.
constexpr qint64 progressIntervalMs = 100;

// Newest first; items with equal times keep their given order.
void sortNewestFirst(QList<ClipboardItem>& items)
{
    std::stable_sort(
        items.begin(), items.end(),
        [](const ClipboardItem& a, const ClipboardItem& b) { return a.createdAt > b.createdAt; });
}

// glibc keeps the memory that reading, writing and indexing a long text freed
// in its heaps, the worker thread's above all, until it is asked to give it
// back; a freed long text would otherwise stay in the process's footprint.
void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

qsizetype cutItemCount(const QList<ClipboardItem>& items)
{
    return std::count_if(items.begin(), items.end(),
                         [](const ClipboardItem& item) { return item.isContentCut; });
}

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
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

ClipboardStore::ClipboardStore(AppSettings& settings, Pasteboard& pasteboard, Clock& clock,
                               const ClipboardStorePaths& paths,
                               const ClipboardStorageEngineFactory& engineFactory, QObject* parent)
    : QObject(parent), m_settings(settings), m_pasteboard(pasteboard), m_clock(clock),
      m_lastChangeCount(pasteboard.changeCount())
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
    restrictDatabaseFiles(databasePath);

    m_pasteboardNotifies = m_pasteboard.setChangeListener([this] { onPasteboardChanged(); });
    m_pasteboard.setAbandonListener([this] { onPasteboardAbandoned(); });

    purge();
    refreshItems();
    observeSettings();
    if (m_settings.startMonitoringImmediately()) {
        startMonitoring();
    }
}

ClipboardStore::~ClipboardStore()
{
    m_pasteboard.setChangeListener({});
    m_pasteboard.setAbandonListener({});
    // Lets a running job finish, so that copies waiting for it are not lost.
    m_bulkWorker.reset();
    m_bulkOperationsRunning = 0;
    writePendingItems();
    if (sharedStore == this) {
        sharedStore = nullptr;
    }
}

ClipboardStore& ClipboardStore::shared()
{
    if (!sharedStore) {
        qFatal("ClipboardStore::shared() used before the store was installed");
    }
    return *sharedStore;
}

void ClipboardStore::setShared(ClipboardStore* store)
{
    sharedStore = store;
}

bool ClipboardStore::isMonitoring() const
{
    return m_timer != nullptr;
}

void ClipboardStore::startMonitoring()
{
    if (m_timer) {
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(pollIntervalMs);
    m_timer->setSingleShot(m_pasteboardNotifies);
    connect(m_timer, &QTimer::timeout, this, &ClipboardStore::schedulePoll);
    m_cadence.start();
    if (!m_pasteboardNotifies) {
        m_timer->start();
    }
}

void ClipboardStore::stopMonitoring()
{
    delete m_timer;
    m_timer = nullptr;
}

void ClipboardStore::schedulePoll()
{
    // The poll runs as its own event, after the tick has returned.
    QPointer<ClipboardStore> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->pollClipboard();
            }
        },
        Qt::QueuedConnection);
}

void ClipboardStore::onPasteboardChanged()
{
    if (!m_timer || m_timer->isActive()) {
        return;
    }
    // A change is taken on the next tick of the cadence that started with
    // monitoring, exactly as a repeating timer would take it; between changes
    // nothing is armed, so an idle clipboard costs no wake-ups.
    const qint64 sinceTick = m_cadence.elapsed() % pollIntervalMs;
    m_timer->start(int(pollIntervalMs - sinceTick));
}

void ClipboardStore::pollClipboard()
{
    if (m_pasteboard.changeCount() == m_lastChangeCount) {
        return;
    }
    m_lastChangeCount = m_pasteboard.changeCount();
    // Non-text content consumes the change: it is not looked at again.
    const std::optional<QString> text = m_pasteboard.text();
    if (text && capture(*text)) {
        m_keeper.hold(*text);
    } else {
        m_keeper.letGo();
    }
}

void ClipboardStore::onPasteboardAbandoned()
{
    // While capture is paused the clipboard is not ours to look after.
    if (!m_timer) {
        return;
    }
    // A copy not taken yet is the one whose owner left.
    pollClipboard();
    if (m_keeper.restore()) {
        m_lastChangeCount = m_pasteboard.changeCount();
    }
}

void ClipboardStore::add(const QString& content)
{
    capture(content);
}

bool ClipboardStore::capture(const QString& content)
{
    // QString::trimmed() strips exactly the Unicode white space and line
    // breaks (the Z categories, U+0009 to U+000D and U+0085).
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty() || isOverSizeLimit(trimmed)) {
        return false;
    }
    if (shouldSuppressDuplicate(trimmed)) {
        return true;
    }
    const double now = m_clock.now();
    m_lastAcceptedContent.emplace(trimmed);
    m_lastAcceptedAt = now;
    const ClipboardItem item = ClipboardItem::create(trimmed, now);
    if (m_bulkOperationsRunning > 0) {
        // The worker holds the database: the copy is written when it is done.
        keepForLater(item);
        return true;
    }
    if (!m_pendingWrites.isEmpty()) {
        // Behind the waiting ones, so that a capture never overtakes them.
        keepForLater(item);
        if (writePendingItems()) {
            purge();
        }
        refreshItems();
        return true;
    }
    if (item.content.size() >= backgroundWriteLength && writeInBackground(item)) {
        return true;
    }
    try {
        m_storageEngine->insert(item);
    } catch (const StorageError& error) {
        keepForLater(item);
        setSavingProblem(error.reason());
        scheduleRetry();
        refreshItems();
        return true;
    }
    const bool purgedNothing = purge() == 0;
    refreshItems(purgedNothing ? HistoryChange::adding(item.shownPart()) : HistoryChange());
    return true;
}

void ClipboardStore::keepForLater(const ClipboardItem& item)
{
    if (!m_pendingWrites.enqueue(item)) {
        writeLine(QStringLiteral("[Wrenfold] Not saving a copy: %1 copies already wait to be "
                                 "saved")
                      .arg(m_pendingWrites.size()));
    }
}

void ClipboardStore::scheduleRetry()
{
    if (m_retryScheduled) {
        return;
    }
    m_retryScheduled = true;
    QTimer::singleShot(pendingWriteRetryMs, this, &ClipboardStore::retryPendingItems);
}

bool ClipboardStore::writePendingItems()
{
    const qsizetype waiting = m_pendingWrites.size();
    const std::optional<QString> refusal =
        m_pendingWrites.flush([this](const ClipboardItem& item) { m_storageEngine->insert(item); });
    setSavingProblem(refusal);
    if (refusal) {
        scheduleRetry();
    }
    return m_pendingWrites.size() < waiting;
}

void ClipboardStore::retryPendingItems()
{
    m_retryScheduled = false;
    // A running bulk operation writes what waits when it is done.
    if (m_bulkOperationsRunning > 0) {
        return;
    }
    if (writePendingItems()) {
        purge();
        refreshItems();
    }
}

void ClipboardStore::setSavingProblem(const std::optional<QString>& problem)
{
    if (problem == m_savingProblem) {
        return;
    }
    m_savingProblem = problem;
    Q_EMIT savingProblemChanged();
}

void ClipboardStore::copyToPasteboard(const ClipboardItem& item)
{
    const std::optional<ClipboardItem> whole = withFullContent(item);
    if (!whole) {
        // Only the start of the text is at hand: copying that would lose the rest.
        writeLine(QStringLiteral("[Wrenfold] Could not read the item to copy"));
        return;
    }
    m_pasteboard.clearAndWriteText(whole->content);
    m_lastChangeCount = m_pasteboard.changeCount();
}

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
    const bool marked =
        absorbFailure([&] { m_storageEngine->updateSensitivity(ids, isSensitive); });
    refreshItems(marked ? HistoryChange::marking(ids, isSensitive) : HistoryChange());
}

void ClipboardStore::deleteItems(const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    const bool deleted = absorbFailure([&] { m_storageEngine->deleteItems(ids); });
    refreshItems(deleted ? HistoryChange::removing(ids) : HistoryChange());
}

void ClipboardStore::clearToday()
{
    absorbFailure([&] { m_storageEngine->clearItemsForToday(); });
    refreshItems();
}

void ClipboardStore::clearAll()
{
    absorbFailure([&] { m_storageEngine->deleteAllItems(); });
    refreshItems();
}

void ClipboardStore::replaceAllItems(const QList<ClipboardItem>& items)
{
    QList<ClipboardItem> newestFirst = items;
    sortNewestFirst(newestFirst);
    absorbFailure([&] { m_storageEngine->replaceAllItems(newestFirst); });
    purge();
    refreshItems();
}

void ClipboardStore::replaceAllItemsInBackground(
    std::function<QList<ClipboardItem>(const ReadProgress& reportRead)> loadItems,
    BulkFinished finished, BulkProgress progress)
{
    const int retentionDays = rawValue(m_settings.retentionPeriod());
    // The worker is stopped before the store goes, so `this` outlives the job;
    // events still queued for it then are dropped with it.
    const auto post = [this, progress = std::move(progress)](std::optional<int> percent) {
        if (progress) {
            QMetaObject::invokeMethod(
                this, [progress, percent] { progress(percent); }, Qt::QueuedConnection);
        }
    };
    runBulkOperation(
        [loadItems = std::move(loadItems), retentionDays, post](ClipboardStorageEngine& engine) {
            QList<ClipboardItem> items;
            QElapsedTimer sinceReport;
            int reported = -1;
            const ReadProgress reportRead = [&](int percent) {
                if (percent == reported ||
                    (percent < 100 && reported >= 0 && sinceReport.elapsed() < progressIntervalMs))
                    return;
                reported = percent;
                sinceReport.start();
                post(percent);
            };
            try {
                items = loadItems(reportRead);
            } catch (const std::exception& error) {
                return BulkOutcome{false, describe(error)};
            }
            post(std::nullopt);
            sortNewestFirst(items);
            absorbFailure([&] { engine.replaceAllItems(items); });
            absorbFailure([&] { engine.purgeExpiredItems(retentionDays); });
            items = {};
            engine.releaseMemory();
            // Given back here, where it was freed: trimming hundreds of
            // megabytes takes long enough to stall the thread that does it.
            releaseFreedMemory();
            return BulkOutcome{true, std::nullopt};
        },
        std::move(finished));
}

void ClipboardStore::exportAllItemsInBackground(std::function<void(const ItemSource&)> write,
                                                BulkFinished finished)
{
    runBulkOperation(
        [write = std::move(write)](ClipboardStorageEngine& engine) {
            try {
                write([&](const std::function<void(const ClipboardItem&)>& visit) {
                    engine.visitAllItems(visit);
                });
            } catch (const std::exception& error) {
                return BulkOutcome{false, describe(error)};
            }
            return BulkOutcome{false, std::nullopt};
        },
        std::move(finished));
}

void ClipboardStore::clearTodayInBackground(BulkFinished finished)
{
    runBulkOperation(
        [](ClipboardStorageEngine& engine) {
            absorbFailure([&] { engine.clearItemsForToday(); });
            return BulkOutcome{true, std::nullopt};
        },
        std::move(finished));
}

void ClipboardStore::clearAllInBackground(BulkFinished finished)
{
    runBulkOperation(
        [](ClipboardStorageEngine& engine) {
            absorbFailure([&] { engine.deleteAllItems(); });
            return BulkOutcome{true, std::nullopt};
        },
        std::move(finished));
}

bool ClipboardStore::ensureBulkWorker()
{
    if (!m_bulkWorker) {
        try {
            if (std::unique_ptr<ClipboardStorageEngine> connection =
                    m_storageEngine->openWorkerConnection()) {
                m_bulkWorker = std::make_unique<BulkHistoryWorker>(std::move(connection));
            }
        } catch (const StorageError&) {
            // Jobs then run here, on the store's own connection.
        }
    }
    return m_bulkWorker != nullptr;
}

bool ClipboardStore::writeInBackground(const ClipboardItem& item)
{
    if (!ensureBulkWorker()) {
        return false;
    }
    // Copies captured meanwhile wait behind this one, as behind any bulk job.
    const int retentionDays = rawValue(m_settings.retentionPeriod());
    runBulkOperation(
        [item, retentionDays](ClipboardStorageEngine& engine) {
            try {
                engine.insert(item);
            } catch (const StorageError&) {
                // The reason is learnt again when the waiting copies are written.
                return BulkOutcome{false, std::nullopt, {}, item};
            }
            bool purgedNothing = false;
            absorbFailure([&] {
                engine.purgeExpiredItems(retentionDays);
                purgedNothing = engine.lastPurgeCount() == 0;
            });
            engine.releaseMemory();
            releaseFreedMemory();
            return BulkOutcome{true, std::nullopt,
                               purgedNothing ? HistoryChange::adding(item.shownPart())
                                             : HistoryChange(),
                               std::nullopt};
        },
        [](const std::optional<QString>&) {});
    return true;
}

void ClipboardStore::runBulkOperation(BulkJob job, BulkFinished finished)
{
    ensureBulkWorker();
    if (++m_bulkOperationsRunning == 1) {
        Q_EMIT bulkOperationRunningChanged(true);
    }
    if (!m_bulkWorker) {
        const BulkOutcome outcome = job(*m_storageEngine);
        QMetaObject::invokeMethod(
            this, [this, outcome, finished] { finishBulkOperation(outcome, finished); },
            Qt::QueuedConnection);
        return;
    }
    auto outcome = std::make_shared<BulkOutcome>();
    m_bulkWorker->run(
        [job = std::move(job), outcome](ClipboardStorageEngine& engine) { *outcome = job(engine); },
        [this, outcome, finished = std::move(finished)] {
            finishBulkOperation(*outcome, finished);
        });
}

void ClipboardStore::finishBulkOperation(const BulkOutcome& outcome, const BulkFinished& finished)
{
    --m_bulkOperationsRunning;
    HistoryChange change = outcome.change;
    if (outcome.unsaved) {
        keepForLater(*outcome.unsaved);
    }
    bool changed = outcome.changedHistory;
    if (m_bulkOperationsRunning == 0 && writePendingItems()) {
        purge();
        changed = true;
        change = {};
    }
    if (changed) {
        refreshItems(std::move(change));
    }
    if (m_bulkOperationsRunning == 0) {
        Q_EMIT bulkOperationRunningChanged(false);
    }
    finished(outcome.failure);
}

bool ClipboardStore::shouldSuppressDuplicate(const QString& content) const
{
    if (m_settings.captureMode() != CaptureMode::suppressConsecutiveDuplicates) {
        return false;
    }
    const int window = rawValue(m_settings.duplicateSuppressionWindow());
    if (window == 0 || !m_lastAcceptedContent || !m_lastAcceptedAt) {
        return false;
    }
    if (!m_lastAcceptedContent->matches(content.trimmed())) {
        return false;
    }
    // A clock set back gives a negative span, which counts as within the window.
    return m_clock.now() - *m_lastAcceptedAt < window;
}

void ClipboardStore::refreshItems(HistoryChange change)
{
    Q_EMIT aboutToChange();
    const qsizetype cutItemsBefore = cutItemCount(m_items);
    m_lastChange = std::move(change);
    if (!m_lastChange.needsFullReload && m_lastChange.removed.isEmpty() &&
        m_lastChange.sensitivity.isEmpty()) {
        // A capture that purged nothing: the newest items are known without
        // reading them again, which spares reading the large ones among them.
        for (const ClipboardItem& added : std::as_const(m_lastChange.added)) {
            // In time order, as the database lists them, even after the clock
            // was set back.
            const auto place =
                std::find_if(m_items.begin(), m_items.end(), [&](const ClipboardItem& shown) {
                    return shown.createdAt <= added.createdAt;
                });
            m_items.insert(place, added.shownPart());
        }
        if (m_items.size() > publishedItemLimit) {
            m_items.resize(publishedItemLimit);
        }
    } else {
        m_items = readOr(QList<ClipboardItem>{},
                         [&] { return m_storageEngine->loadRecentItems(publishedItemLimit); });
    }
    if (cutItemCount(m_items) < cutItemsBefore) {
        releaseFreedMemory();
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
                          absorbFailure(
                              [&] { m_storageEngine->purgeExpiredItems(rawValue(period)); });
                          refreshItems();
                      });
}

qint64 ClipboardStore::purge()
{
    const bool purged = absorbFailure(
        [&] { m_storageEngine->purgeExpiredItems(rawValue(m_settings.retentionPeriod())); });
    return purged ? m_storageEngine->lastPurgeCount() : -1;
}

bool ClipboardStore::isOverSizeLimit(const QString& content) const
{
    const int megabytes = rawValue(m_settings.maximumItemSize());
    if (megabytes == 0) {
        return false;
    }
    const qint64 bytes = utf8Size(content);
    if (bytes <= qint64(megabytes) * bytesPerMegabyte) {
        return false;
    }
    writeLine(QStringLiteral("[Wrenfold] Not recording a copy of %1 MB: larger than the %2 MB "
                             "limit")
                  .arg(double(bytes) / bytesPerMegabyte, 0, 'f', 1)
                  .arg(megabytes));
    return true;
}
