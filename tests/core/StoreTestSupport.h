// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeStoreFixture.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"

#include <QStringList>

// What the store's test suites share: a fixed present, a two-item history and
// the operations run against it.
namespace StoreTestSupport {

// 2024-03-05T14:07:09Z; any fixed instant will do.
constexpr double start = 1'709'647'629.0;
constexpr double day = 86'400.0;

inline QStringList contents(const QList<ClipboardItem>& items)
{
    QStringList result;
    for (const ClipboardItem& item : items) {
        result.append(item.content);
    }
    return result;
}

// Copies `text` in "another application" and lets the store poll once.
inline void copyAndPoll(FakeStoreFixture& fixture, const QString& text)
{
    fixture.pasteboard().copyTextFromOtherApp(text);
    fixture.store().pollClipboard();
}

// Records the store's two change signals in emission order.
struct SignalLog
{
    QStringList events;

    explicit SignalLog(ClipboardStore& store)
    {
        QObject::connect(&store, &ClipboardStore::aboutToChange, &store,
                         [this] { events.append(QStringLiteral("aboutToChange")); });
        QObject::connect(&store, &ClipboardStore::itemsChanged, &store,
                         [this] { events.append(QStringLiteral("itemsChanged")); });
    }
};

enum class StoreAction
{
    copyAnother,
    lowerRetention,
    deleteKept,
    deleteNothing,
    markKept,
    markNothing,
    markOne,
    replaceAll,
    clearToday,
    clearAll,
};

inline const QStringList oneRefresh = {QStringLiteral("aboutToChange"),
                                       QStringLiteral("itemsChanged")};

inline FakeStoreFixture::FakeOptions at(double now, QVariantMap stored = {})
{
    FakeStoreFixture::FakeOptions options;
    options.now = now;
    options.storedSettings = std::move(stored);
    return options;
}

// Runs one store operation against a history whose second item is "kept".
inline void perform(StoreAction action, FakeStoreFixture& fixture)
{
    ClipboardStore& store = fixture.store();
    const QUuid keptId = store.items().value(1).id;
    switch (action) {
    case StoreAction::copyAnother:
        fixture.clock().advance(1);
        copyAndPoll(fixture, QStringLiteral("another"));
        break;
    case StoreAction::lowerRetention:
        fixture.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
        break;
    case StoreAction::deleteKept:
        store.deleteItems({keptId});
        break;
    case StoreAction::deleteNothing:
        store.deleteItems({});
        break;
    case StoreAction::markKept:
        store.updateSensitivity(QSet<QUuid>{keptId}, true);
        break;
    case StoreAction::markNothing:
        store.updateSensitivity(QSet<QUuid>{}, true);
        break;
    case StoreAction::markOne:
        store.updateSensitivity(keptId, true);
        break;
    case StoreAction::replaceAll:
        store.replaceAllItems({ClipboardItem::create("imported", fixture.clock().now())});
        break;
    case StoreAction::clearToday:
        store.clearToday();
        break;
    case StoreAction::clearAll:
        store.clearAll();
        break;
    }
}

// "new" from just now and "kept" from ten days ago.
inline FakeStoreFixture::FakeOptions twoItemHistory()
{
    FakeStoreFixture::FakeOptions options = at(start);
    options.rows = {ClipboardItem::create("kept", start - 10 * day),
                    ClipboardItem::create("new", start - 60)};
    return options;
}

} // namespace StoreTestSupport
