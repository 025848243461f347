// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StoreFixtureBase.h"

#include <QString>

// A ClipboardStore over a real SQLite database in a temporary folder (the
// SQLiteClipboardStorageEngine, with the fixture's clock for purging and
// "today"). Link wrenfold_test_store to use it.
//
//     TestStoreFixture fixture({.storedSettings = {{"retentionPeriod", 366}}});
//     fixture.seed({fixture.makeItem("older", 3600), fixture.makeItem("newer")});
//     QCOMPARE(fixture.store().items().size(), 2);
class TestStoreFixture final : public StoreFixtureBase
{
public:
    explicit TestStoreFixture(const Options& options = {});

    QString databasePath() const { return paths().databasePath(); }
    // Closes the store, as a quit does; reopen() then starts a new one.
    void close() { closeStore(); }
    // Closes the store and opens a new one over the same files, as a restart does.
    ClipboardStore& reopen();

private:
    ClipboardStorageEngineFactory factory();
};
