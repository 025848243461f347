// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestStoreFixture.h"

#include "storage/SQLiteClipboardStorageEngine.h"

// Runs the shared store fixture over SQLite by handing openStore() a factory for the engine.
TestStoreFixture::TestStoreFixture(const Options& options) : StoreFixtureBase(options)
{
    openStore(factory());
}

ClipboardStore& TestStoreFixture::reopen()
{
    // Closed first, because openStore() alone would build the new store while the old one still
    // had the database open.
    closeStore();
    openStore(factory());
    return store();
}

ClipboardStorageEngineFactory TestStoreFixture::factory()
{
    return [this](const QString& databasePath, const std::optional<QString>& legacyFilePath) {
        return std::make_unique<SQLiteClipboardStorageEngine>(databasePath, legacyFilePath,
                                                              clock());
    };
}
