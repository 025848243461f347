// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BulkHistoryWorker;
class ClipboardStorageEngine;

// What a job run by BulkJobRunner did.
struct BulkOutcome
{
    bool changedHistory = false;
    std::optional<QString> failure{};
    // What the job changed, when it can tell.
    HistoryChange change{};
    // Captures the job could not write, in capture order.
    QList<ClipboardItem> unsaved{};
};

// Runs the long history jobs (import, export, clearing, long writes) one after
// another on BulkHistoryWorker, off the user-interface thread, and hands each
// outcome back on this thread. Without a worker connection a job runs here,
// on the store's own, and says so once. Lives on the user-interface thread.
class BulkJobRunner : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<BulkOutcome(ClipboardStorageEngine&)>;
    using Finished = std::function<void(const BulkOutcome&)>;

    explicit BulkJobRunner(ClipboardStorageEngine& engine, QObject* parent = nullptr);
    ~BulkJobRunner() override;

    // Queues `job`; `finished` runs on this thread after it, no longer counted
    // by isRunning(). A job that throws (std::bad_alloc included) fails with
    // the exception's text instead of ending the process.
    void run(Job job, Finished finished);
    bool isRunning() const { return m_running > 0; }
    // Whether jobs run on a thread of their own; opens the worker's connection
    // on first use.
    bool hasWorker();
    // Runs `step` now when no job runs, otherwise once the last one has
    // finished, in the order asked.
    void whenIdle(std::function<void()> step);
    // Lets the running job finish and drops the queued ones; their `finished`
    // never runs. Used at quit.
    void stop();

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void finish(const BulkOutcome& outcome, const Finished& finished);

    ClipboardStorageEngine& m_engine;
    std::unique_ptr<BulkHistoryWorker> m_worker;
    bool m_workerTried = false;
    int m_running = 0;
    // runningChanged(true) was the last said: a job started by a step after
    // the last job does not say it again.
    bool m_announcedRunning = false;
    QList<std::function<void()>> m_idleSteps;
};
