// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"
#include "core/PendingWriteQueue.h"
#include "core/ThumbnailWorker.h"
#include "core/UnsavedCopiesFile.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class AppSettings;
class BulkJobRunner;
struct BulkOutcome;
class ClipboardStorageEngine;

// Writes what the clipboard monitor captured, each write followed by the
// retention purge. A long text or a large picture is written on the bulk
// worker; a copy made
// while a bulk job or a long write holds the database, or while others wait,
// waits in capture order and with its own time and is written after them,
// on the worker when a long text is among them. Writes the database refuses
// wait too and are tried again every second. At quit what still cannot be
// written is kept in a file and recorded at the next start. A picture is
// written without its thumbnail, which is made once the picture is stored, on
// a thread of its own, then added to its row. Lives on the user-interface
// thread.
class CaptureWriter : public QObject
{
    Q_OBJECT

public:
    // How often writes that the database refused are tried again while they wait.
    static constexpr int retryMs = 1000;
    // Captures at least this long (UTF-16 units of a text, bytes of a picture)
    // are written on the worker thread: writing and indexing them would hold
    // the event loop for longer than a frame.
    static constexpr qsizetype backgroundWriteLength = 256 * 1024;
    // How long the last writes at quit wait for another program's lock.
    static constexpr int quitLockWaitMs = 5000;

    CaptureWriter(ClipboardStorageEngine& engine, BulkJobRunner& runner, AppSettings& settings,
                  const QString& supportFolder, QObject* parent = nullptr);

    // Pictures captured without a thumbnail get theirs from `make`.
    void setThumbnailMaker(ThumbnailWorker::Maker make);
    // Writes `item` or keeps it waiting; false, with a line that says why,
    // when it can be neither.
    bool keep(const ClipboardItem& item);
    // Records the copies kept at the end of the last run, before anything newer.
    void recordCopiesFromLastRun();
    // Forgets the waiting copies for which `drop` is true, also one being
    // written that then fails: a clear must not bring them back.
    void dropWaiting(const std::function<bool(const ClipboardItem&)>& drop);
    // At quit: waits for the running job, writes what waits, waiting up to
    // quitLockWaitMs for a lock, and keeps in the file what still cannot be
    // written. Nothing is written after it.
    void finish();

    const std::optional<QString>& savingProblem() const { return m_savingProblem; }
    qsizetype waitingCount() const { return m_waiting.size(); }

Q_SIGNALS:
    // Something was written, a picture got its thumbnail, or a write failed
    // and nothing changed.
    void historyChanged(const HistoryChange& change);
    void savingProblemChanged();

private:
    bool wait(const ClipboardItem& item);
    void flushWaiting();
    void flushAfterJobs();
    void writeInBackground(const QList<ClipboardItem>& items);
    void backgroundWriteFinished(const QList<QUuid>& ids, const BulkOutcome& outcome);
    void noteWritten(const QList<ClipboardItem>& items);
    void addThumbnail(const QUuid& id, const QByteArray& thumbnail);
    void scheduleRetry();
    void retry();
    void setSavingProblem(const std::optional<QString>& problem);
    int retentionDays() const;

    ClipboardStorageEngine& m_engine;
    BulkJobRunner& m_runner;
    AppSettings& m_settings;
    UnsavedCopiesFile m_unsavedFile;
    PendingWriteQueue m_waiting;
    // Handed to the worker and not yet reported written.
    QList<ClipboardItem> m_writing;
    // Copies from the last run's file not written yet, and how many it held.
    QSet<QUuid> m_fromLastRun;
    qsizetype m_fromLastRunCount = 0;
    ThumbnailWorker m_thumbnails;
    bool m_retryScheduled = false;
    bool m_flushAfterJobs = false;
    bool m_finished = false;
    std::optional<QString> m_savingProblem;
};
