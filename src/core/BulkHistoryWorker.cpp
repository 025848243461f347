// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BulkHistoryWorker.h"

#include "core/ClipboardStorageEngine.h"

#include <QMetaObject>

BulkHistoryWorker::BulkHistoryWorker(std::unique_ptr<ClipboardStorageEngine> engine,
                                     QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("BulkHistoryWorker"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

BulkHistoryWorker::~BulkHistoryWorker()
{
    m_thread.quit();
    m_thread.wait();
}

void BulkHistoryWorker::run(Job job, std::function<void()> finished)
{
    ClipboardStorageEngine* engine = m_engine.get();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, engine, job = std::move(job), finished = std::move(finished)] {
            job(*engine);
            // Posted to this object's thread; the destructor waits for the job,
            // so the object is alive while the event is posted, and Qt drops
            // the event if the object is gone before it is delivered.
            QMetaObject::invokeMethod(this, finished, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
