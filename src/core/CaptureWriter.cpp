// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaptureWriter.h"

#include "core/BulkJobRunner.h"
#include "core/ClipboardStorageEngine.h"
#include "core/FreedMemory.h"
#include "core/RetentionPurge.h"
#include "core/StorageError.h"
#include "core/StoreLines.h"
#include "core/TextSize.h"
#include "settings/AppSettings.h"

#include <QTimer>
#include <algorithm>
#include <new>

namespace {

// Brings captured copies into the database by one of three routes: an insert on the spot, a job on
// the worker, or the queue m_waiting. keep() picks the route, and flushWaiting() empties the queue
// when a new copy joins it, the retry timer fires or the runner falls idle. m_writing mirrors what
// the jobs hold, so that a failed or abandoned write can return to the front of the queue. Written
// copies go on to the thumbnail maker and are announced by historyChanged(). finish() closes these
// routes and saves what is left.
QString copies(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 copy") : QStringLiteral("%1 copies").arg(count);
}

// The limit is 262144 and inclusive: a text of 262143 units is still written directly, one of
// 262144 is long.
bool isLongWrite(const ClipboardItem& item)
{
    return item.content.size() >= CaptureWriter::backgroundWriteLength ||
           item.image.data.size() >= CaptureWriter::backgroundWriteLength;
}

bool holdsLongWrite(const QList<ClipboardItem>& items)
{
    return std::any_of(items.begin(), items.end(), isLongWrite);
}

QList<ClipboardItem> shownParts(const QList<ClipboardItem>& items)
{
    QList<ClipboardItem> shown;
    shown.reserve(items.size());
    for (const ClipboardItem& item : items) {
        shown.append(item.shownPart());
    }
    return shown;
}

} // namespace

CaptureWriter::CaptureWriter(ClipboardStorageEngine& engine, BulkJobRunner& runner,
                             AppSettings& settings, const QString& supportFolder, QObject* parent)
    : QObject(parent), m_engine(engine), m_runner(runner), m_settings(settings),
      m_unsavedFile(supportFolder)
{
    connect(&m_thumbnails, &ThumbnailWorker::made, this, &CaptureWriter::addThumbnail);
}

void CaptureWriter::setThumbnailMaker(ThumbnailWorker::Maker make)
{
    m_thumbnails.setMaker(std::move(make));
}

bool CaptureWriter::keep(const ClipboardItem& item)
{
    if (m_finished) {
        return false;
    }
    // A queue that is not empty also sends the copy there, even when no job runs: a direct insert
    // would overtake older copies.
    if (m_runner.isRunning() || !m_waiting.isEmpty()) {
        return wait(item);
    }
    // Without a worker a long copy falls through to the insert below, on this thread.
    if (isLongWrite(item) && m_runner.hasWorker()) {
        writeInBackground({item});
        return true;
    }
    try {
        m_engine.insert(item);
    } catch (const StorageError& error) {
        m_waiting.enqueue(item);
        setSavingProblem(error.reason());
        scheduleRetry();
        Q_EMIT historyChanged(HistoryChange::none());
        return true;
    }
    m_thumbnails.request(item);
    Q_EMIT historyChanged(RetentionPurge::run(m_engine, retentionDays(), {item.shownPart()}));
    return true;
}

bool CaptureWriter::wait(const ClipboardItem& item)
{
    if (!m_waiting.enqueue(item)) {
        StoreLines::write(QStringLiteral("[Wrenfold] Not saving a copy of %1: %2 (%3) already "
                                         "wait to be saved")
                              .arg(TextSize::megabytes(PendingWriteQueue::costOf(item)),
                                   copies(m_waiting.size()),
                                   TextSize::megabytes(m_waiting.bytes())));
        return false;
    }
    // While a job runs this only arranges a later flush. Otherwise the queue is tried at once, so
    // a new copy also retries refused ones before the timer does.
    flushWaiting();
    return true;
}

void CaptureWriter::flushWaiting()
{
    if (m_waiting.isEmpty() || m_finished) {
        return;
    }
    if (m_runner.isRunning()) {
        flushAfterJobs();
        return;
    }
    // One long copy takes the whole queue to the worker, short ones included, because splitting it
    // would break the capture order.
    if (holdsLongWrite(m_waiting.items()) && m_runner.hasWorker()) {
        writeInBackground(m_waiting.takeAll());
        return;
    }
    QList<ClipboardItem> written;
    const std::optional<QString> refusal = m_waiting.flush([&](const ClipboardItem& item) {
        m_engine.insert(item);
        // Reached only when the insert did not throw, so a refused copy is neither announced nor
        // given a thumbnail.
        written.append(item);
    });
    // An empty refusal clears the problem shown after an earlier failure.
    setSavingProblem(refusal);
    if (refusal) {
        scheduleRetry();
    }
    if (!written.isEmpty()) {
        noteWritten(written);
        for (const ClipboardItem& item : std::as_const(written)) {
            m_thumbnails.request(item);
        }
        Q_EMIT historyChanged(RetentionPurge::run(m_engine, retentionDays(), shownParts(written)));
    }
}

void CaptureWriter::flushAfterJobs()
{
    // One pending step is enough however many copies arrive during a job. The flag is cleared
    // before the step flushes, so that the flush can register a new step if needed.
    if (m_flushAfterJobs) {
        return;
    }
    m_flushAfterJobs = true;
    m_runner.whenIdle([this] {
        m_flushAfterJobs = false;
        flushWaiting();
    });
}

void CaptureWriter::writeInBackground(const QList<ClipboardItem>& items)
{
    // Kept until the job reports back: finish() requeues these copies if the job never does, and
    // dropWaiting() can remove them meanwhile.
    m_writing.append(items);
    QList<QUuid> ids;
    for (const ClipboardItem& item : items) {
        ids.append(item.id);
    }
    // The job lets go of the texts as soon as they are written, so that a long
    // one is freed before the list shows it, not whenever the job is destroyed.
    auto texts = std::make_shared<QList<ClipboardItem>>(items);
    // Read here and captured by value, so that the job does not touch the settings from the
    // worker's thread.
    const int days = retentionDays();
    m_runner.run(
        [texts, days](ClipboardStorageEngine& engine) {
            const QList<ClipboardItem> writing = std::exchange(*texts, {});
            BulkOutcome outcome;
            qsizetype written = 0;
            // Caught inside the job rather than left to the runner, whose own catch would lose the
            // count of written copies and with it the list of unsaved ones.
            try {
                for (const ClipboardItem& item : writing) {
                    engine.insert(item);
                    ++written;
                }
            } catch (const StorageError& error) {
                outcome.failure = error.reason();
            } catch (const std::bad_alloc&) {
                outcome.failure = QStringLiteral("Not enough memory.");
            }
            // The loop stops at the first failure, so the unsaved copies are the tail: with five
            // copies and the third refused, written is 2 and the last three are returned.
            outcome.unsaved = writing.mid(written);
            if (written > 0) {
                outcome.changedHistory = true;
                outcome.change =
                    RetentionPurge::run(engine, days, shownParts(writing.first(written)));
            }
            engine.releaseMemory();
            return outcome;
        },
        [this, ids](const BulkOutcome& outcome) { backgroundWriteFinished(ids, outcome); });
}

void CaptureWriter::backgroundWriteFinished(const QList<QUuid>& ids, const BulkOutcome& outcome)
{
    // What a clear dropped meanwhile is no longer among those being written.
    QList<ClipboardItem> unsaved;
    for (const ClipboardItem& item : outcome.unsaved) {
        if (std::any_of(m_writing.begin(), m_writing.end(),
                        [&](const ClipboardItem& writing) { return writing.id == item.id; })) {
            unsaved.append(item);
        }
    }
    const QSet<QUuid> handled(ids.begin(), ids.end());
    QList<ClipboardItem> written;
    // Takes out only this job's copies; those of jobs still queued stay in m_writing.
    m_writing.removeIf([&](const ClipboardItem& item) {
        if (!handled.contains(item.id)) {
            return false;
        }
        written.append(item);
        return true;
    });
    written.resize(std::max<qsizetype>(0, written.size() - outcome.unsaved.size()));
    noteWritten(written);
    for (const ClipboardItem& item : std::as_const(written)) {
        m_thumbnails.request(item);
    }
    // The long texts are freed now, on this thread; their memory is given back
    // off it.
    written.clear();
    FreedMemory::releaseInBackground();

    if (!unsaved.isEmpty()) {
        // Captured before every copy that waits now: they stay in front.
        m_waiting.putFirst(unsaved);
        setSavingProblem(outcome.failure);
        scheduleRetry();
    } else if (!outcome.failure) {
        setSavingProblem(std::nullopt);
        // The runner no longer counts this job, so the flush happens at once unless another job is
        // queued, in which case it waits for that one.
        flushAfterJobs();
    }
    // Independent of the failure above: copies written before a refusal are announced too.
    if (outcome.changedHistory) {
        Q_EMIT historyChanged(outcome.change);
    }
}

void CaptureWriter::noteWritten(const QList<ClipboardItem>& items)
{
    if (m_fromLastRun.isEmpty()) {
        return;
    }
    for (const ClipboardItem& item : items) {
        m_fromLastRun.remove(item.id);
    }
    // The file goes only once the last of its copies is written. With three kept and two written
    // it stays, so that a crash now does not lose the third.
    if (m_fromLastRun.isEmpty()) {
        m_unsavedFile.remove();
        StoreLines::write(QStringLiteral("[Wrenfold] Recorded %1 kept from the last run")
                              .arg(copies(m_fromLastRunCount)));
    }
}

void CaptureWriter::recordCopiesFromLastRun()
{
    const QList<ClipboardItem> items = m_unsavedFile.load();
    if (items.isEmpty()) {
        if (m_unsavedFile.exists()) {
            m_unsavedFile.remove();
        }
        return;
    }
    // The ids must be known before flushWaiting(), which may write the copies at once and report
    // them to noteWritten().
    for (const ClipboardItem& item : items) {
        m_fromLastRun.insert(item.id);
    }
    m_fromLastRunCount = items.size();
    m_waiting.putFirst(items);
    flushWaiting();
}

void CaptureWriter::dropWaiting(const std::function<bool(const ClipboardItem&)>& drop)
{
    m_waiting.dropIf(drop);
    m_writing.removeIf(drop);
    // With nothing left waiting, flushWaiting() returns early and would not clear the message, so
    // it is cleared here.
    if (m_waiting.isEmpty()) {
        setSavingProblem(std::nullopt);
    }
}

void CaptureWriter::finish()
{
    if (m_finished) {
        return;
    }
    // Set before anything is stopped: from here on keep(), flushWaiting() and addThumbnail() do
    // nothing.
    m_finished = true;
    // Waits for the running job, so the inserts below do not compete with the worker for the
    // database.
    m_runner.stop();
    m_thumbnails.stop();
    // Whether the worker wrote these before it stopped is not known; writing
    // an item again by its id replaces it with itself.
    m_waiting.putFirst(std::exchange(m_writing, {}));
    if (m_waiting.isEmpty()) {
        return;
    }
    m_engine.waitForLocksUpTo(quitLockWaitMs);
    QList<ClipboardItem> written;
    const std::optional<QString> refusal = m_waiting.flush([&](const ClipboardItem& item) {
        m_engine.insert(item);
        written.append(item);
    });
    // Must come before the save below: it may delete the file, and afterwards that would delete
    // the copies just saved.
    noteWritten(written);
    if (!refusal) {
        return;
    }
    const QString what = copies(m_waiting.size());
    // Copies from the last run that are still unwritten are in the queue too, so they are saved
    // again with the new ones.
    if (const std::optional<QString> failure = m_unsavedFile.save(m_waiting.items())) {
        StoreLines::write(QStringLiteral("[Wrenfold] Lost %1 that could not be saved (%2): %3")
                              .arg(what, *refusal, *failure));
        return;
    }
    StoreLines::write(QStringLiteral("[Wrenfold] Kept %1 that could not be saved (%2) in %3, to "
                                     "be recorded at the next start")
                          .arg(what, *refusal, m_unsavedFile.path()));
}

void CaptureWriter::addThumbnail(const QUuid& id, const QByteArray& thumbnail)
{
    if (m_finished) {
        return;
    }
    // On the worker, after what it writes now: SQLite writes a row whole, so
    // adding the thumbnail rewrites the picture's bytes too. A failure leaves
    // the placeholder in its rows, as for a picture that cannot be decoded.
    m_runner.run(
        [id, thumbnail](ClipboardStorageEngine& engine) {
            BulkOutcome outcome;
            if (engine.setImageThumbnail(id, thumbnail)) {
                outcome.changedHistory = true;
                outcome.change = HistoryChange::thumbnailing(id, thumbnail);
            }
            return outcome;
        },
        [this](const BulkOutcome& outcome) {
            if (outcome.changedHistory) {
                Q_EMIT historyChanged(outcome.change);
            }
        });
}

void CaptureWriter::scheduleRetry()
{
    if (m_retryScheduled) {
        return;
    }
    m_retryScheduled = true;
    QTimer::singleShot(retryMs, this, &CaptureWriter::retry);
}

void CaptureWriter::retry()
{
    // Cleared first, so that a flush that is refused again can schedule the next attempt.
    m_retryScheduled = false;
    flushWaiting();
}

void CaptureWriter::setSavingProblem(const std::optional<QString>& problem)
{
    // A retry refused every second for the same reason therefore signals only once.
    if (problem == m_savingProblem) {
        return;
    }
    m_savingProblem = problem;
    Q_EMIT savingProblemChanged();
}

int CaptureWriter::retentionDays() const
{
    // Looked up for each write, so a changed period applies from the next purge on.
    return rawValue(m_settings.retentionPeriod());
}
