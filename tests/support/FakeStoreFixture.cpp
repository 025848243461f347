// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"

// Prepares the rows and the failures before the store opens, so the store's construction already
// meets them.
FakeStoreFixture::FakeStoreFixture(const FakeOptions& options) : StoreFixtureBase(options)
{
    auto engine = std::make_unique<FakeStorageEngine>(clock(), options.rows);
    for (const FakeStorageEngine::Operation operation : options.failing) {
        engine->failOn(operation);
    }
    // Taken before the factory moves the engine out, which leaves the local pointer null.
    m_engine = engine.get();
    openStore([&engine](const QString&, const std::optional<QString>&) {
        return std::unique_ptr<ClipboardStorageEngine>(std::move(engine));
    });
}
