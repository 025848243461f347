// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BulkJobRunner.h"

#include "core/BulkHistoryWorker.h"
#include "core/ClipboardStorageEngine.h"
#include "core/StorageError.h"
#include "core/StoreLines.h"

#include <QMetaObject>
#include <new>

namespace {

// Sends long jobs to the worker, or runs them on the spot over the store's own connection when no
// worker could be opened. Either way the outcome reaches finish() through the event loop, which
// calls the job's callback and then the steps held by whenIdle(). m_running counts the jobs whose
// callback is still to come, and both the idle steps and runningChanged() depend on it.
BulkOutcome runCaught(const BulkJobRunner::Job& job, ClipboardStorageEngine& engine)
{
    try {
        return job(engine);
    } catch (const std::bad_alloc&) {
        // History is reported as changed although the job failed: it may have written part of its
        // work before it threw.
        return BulkOutcome{true, QStringLiteral("Not enough memory.")};
    } catch (const std::exception& error) {
        return BulkOutcome{true, QString::fromUtf8(error.what())};
    }
}

} // namespace

BulkJobRunner::BulkJobRunner(ClipboardStorageEngine& engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{
}

BulkJobRunner::~BulkJobRunner()
{
    stop();
}

bool BulkJobRunner::hasWorker()
{
    if (m_worker || m_workerTried) {
        return m_worker != nullptr;
    }
    // Set before the attempt, so a failed or null connection is not tried again and is logged at
    // most once.
    m_workerTried = true;
    try {
        if (std::unique_ptr<ClipboardStorageEngine> connection = m_engine.openWorkerConnection()) {
            m_worker = std::make_unique<BulkHistoryWorker>(std::move(connection));
        }
    } catch (const StorageError& error) {
        StoreLines::write(QStringLiteral("[Wrenfold] Could not open a second connection to the "
                                         "history, so long jobs run on the window's thread: ") +
                          error.reason());
    }
    return m_worker != nullptr;
}

void BulkJobRunner::run(Job job, Finished finished)
{
    hasWorker();
    ++m_running;
    if (!m_announcedRunning) {
        m_announcedRunning = true;
        Q_EMIT runningChanged(true);
    }
    if (!m_worker) {
        const BulkOutcome outcome = runCaught(job, m_engine);
        // The job has already run here, but its callback is queued, so as with a worker it does
        // not run before run() has returned.
        QMetaObject::invokeMethod(
            this, [this, outcome, finished] { finish(outcome, finished); }, Qt::QueuedConnection);
        return;
    }
    auto outcome = std::make_shared<BulkOutcome>();
    m_worker->run([job = std::move(job),
                   outcome](ClipboardStorageEngine& engine) { *outcome = runCaught(job, engine); },
                  [this, outcome, finished = std::move(finished)] { finish(*outcome, finished); });
}

void BulkJobRunner::whenIdle(std::function<void()> step)
{
    if (m_running == 0) {
        step();
        return;
    }
    m_idleSteps.append(std::move(step));
}

void BulkJobRunner::stop()
{
    m_worker.reset();
    m_running = 0;
    m_announcedRunning = false;
    m_idleSteps.clear();
}

void BulkJobRunner::finish(const BulkOutcome& outcome, const Finished& finished)
{
    // Lowered before the callback, so that whenIdle() called from it can run its step at once. If
    // the callback starts another job, the count is above zero again and the steps stay for that
    // job's finish().
    --m_running;
    finished(outcome);
    if (m_running > 0) {
        return;
    }
    // A step may start another job; the rest then wait for that one.
    while (m_running == 0 && !m_idleSteps.isEmpty()) {
        m_idleSteps.takeFirst()();
    }
    if (m_running == 0) {
        m_announcedRunning = false;
        Q_EMIT runningChanged(false);
    }
}
