// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/SQLiteDatabase.h"

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// Copies the write-ahead log of a database into the database file on a thread
// of its own, over its own connection. A checkpoint waits for the disk twice
// (the log, then the file); SQLite would run it inside the commit that fills
// the log, so on a busy disk the thread that writes would stall for hundreds of
// milliseconds every hundred or so captures.
class WalCheckpointer
{
public:
    // The log's length in pages that asks for a checkpoint, SQLite's own default.
    static constexpr int checkpointPages = SQLiteDatabase::ownCheckpointPages;
    // Past this the committing connection checkpoints by itself. The log starts
    // over only once it is copied whole; commits that follow each other faster
    // than checkpoints finish would otherwise make it grow without bound.
    static constexpr int longestLogPages = 16 * checkpointPages;

    // Opens its connection to the database at `databasePath`; throws
    // SQLiteDatabaseError when it cannot.
    explicit WalCheckpointer(const QString& databasePath);
    // Lets a running checkpoint finish and gives the served connection its own
    // checkpoints back.
    ~WalCheckpointer();

    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over the checkpoints of `database`, a connection to the same file
    // that must outlive this object. Serves one connection at a time.
    void serve(SQLiteDatabase& database);

private:
    void requestCheckpoint();
    void run();

    SQLiteDatabase m_db;
    SQLiteDatabase* m_served = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    // Started last, once everything it uses exists.
    std::thread m_thread;
};
