// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/WalCheckpointer.h"

namespace {

// A failed checkpoint leaves the log as it was: nothing is lost, the log stays
// longer until a later commit asks again, and the commits themselves report a
// failing disk.
void checkpointIgnoringFailure(SQLiteDatabase& database)
{
    try {
        database.checkpoint();
    } catch (const SQLiteDatabaseError&) {
    }
}

} // namespace

WalCheckpointer::WalCheckpointer(const QString& databasePath)
    : m_db(databasePath), m_thread([this] { run(); })
{
}

WalCheckpointer::~WalCheckpointer()
{
    if (m_served)
        m_served->setCommitObserver({});
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::serve(SQLiteDatabase& database)
{
    m_served = &database;
    database.setCommitObserver([this, &database](int logPages) {
        if (logPages >= longestLogPages)
            checkpointIgnoringFailure(database);
        else if (logPages >= checkpointPages)
            requestCheckpoint();
    });
}

void WalCheckpointer::requestCheckpoint()
{
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        lock.unlock();
        checkpointIgnoringFailure(m_db);
        lock.lock();
    }
}
