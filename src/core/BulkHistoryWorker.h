// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

class ClipboardStorageEngine;

// Runs long history jobs (import, export, clearing) one after another on a
// thread of its own, over its own connection to the database, so that the
// user-interface thread never waits for them.
class BulkHistoryWorker : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<void(ClipboardStorageEngine&)>;

    // Takes the connection the jobs use; from now on it is used on the
    // worker's thread alone.
    explicit BulkHistoryWorker(std::unique_ptr<ClipboardStorageEngine> engine,
                               QObject* parent = nullptr);
    // Lets the running job finish and drops the queued ones.
    ~BulkHistoryWorker() override;

    // Queues `job`; `finished` then runs on this object's thread. `job` must not
    // let an exception escape.
    void run(Job job, std::function<void()> finished);

private:
    std::unique_ptr<ClipboardStorageEngine> m_engine;
    QThread m_thread;
    // Lives on m_thread: the queued jobs are its events.
    std::unique_ptr<QObject> m_context;
};
