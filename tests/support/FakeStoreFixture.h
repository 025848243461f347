// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeStorageEngine.h"
#include "StoreFixtureBase.h"

// A ClipboardStore over a FakeStorageEngine: no database; every engine call is
// recorded and each can be made to fail (see FakeStorageEngine).
//
//     FakeStoreFixture fixture;
//     fixture.engine().failOn(FakeStorageEngine::Operation::loadAllItems);
//     fixture.pasteboard().copyTextFromOtherApp("hello");
//     fixture.store().pollClipboard();
class FakeStoreFixture final : public StoreFixtureBase
{
public:
    struct FakeOptions : Options
    {
        // The rows the engine holds before the store opens it.
        QList<ClipboardItem> rows;
        // Operations that fail from the start, the store's construction included.
        QList<FakeStorageEngine::Operation> failing;
    };

    explicit FakeStoreFixture(const FakeOptions& options = {});

    // Owned by the store; valid while the fixture lives.
    FakeStorageEngine& engine() { return *m_engine; }

private:
    FakeStorageEngine* m_engine = nullptr;
};
