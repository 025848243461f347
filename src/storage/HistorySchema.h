// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class SQLiteDatabase;

// The tables, index and full-text triggers of the history database, and the
// pictures' table beside them (ClipboardImageRows).
namespace HistorySchema {

// Creates whatever is missing in one transaction, upgrading older layouts: a
// table without the sensitivity column gains it, and a table older than the
// full-text index has the index filled. Pictures left without their item are
// deleted.
void create(SQLiteDatabase& database);

// Runs `fill` with the full-text triggers out of the way, then rebuilds the
// whole index from the table in one pass and puts the triggers back with
// their original text. Per-row trigger work is what makes a bulk replace
// slow; the caller's transaction makes the swap invisible to every other
// connection, and the stored schema is the same when it commits.
void withIndexRebuiltAfter(SQLiteDatabase& database, const std::function<void()>& fill);

} // namespace HistorySchema
