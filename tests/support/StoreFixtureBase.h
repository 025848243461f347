// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakePasteboard.h"
#include "ManualClock.h"
#include "MemorySettings.h"
#include "core/ClipboardStore.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>

class AppSettings;

// What both store fixtures share: a temporary data folder, settings over their
// own INI file, a FakePasteboard and a ManualClock, and the store built from
// them. Polling stays off unless the options store "startMonitoringImmediately"
// as true, so tests change the clipboard and call store().pollClipboard().
class StoreFixtureBase
{
    Q_DISABLE_COPY_MOVE(StoreFixtureBase)

public:
    struct Options
    {
        // Written to the settings file before the settings load it (keys and
        // raw values as stored, e.g. {"retentionPeriod", 366}).
        QVariantMap storedSettings;
        // The clock's start, in seconds since 1970; the real present by default.
        std::optional<double> now;
        // Text another application left on the clipboard before the store opens.
        std::optional<QString> clipboardText;
        // Installs the store and the settings as ClipboardStore::shared() and
        // AppSettings::shared() for the fixture's life.
        bool installShared = false;
        // The clipboard tells the store about changes, as on an X11 desktop.
        bool clipboardNotifies = false;
    };

    virtual ~StoreFixtureBase();

    ClipboardStore& store() { return *m_store; }
    AppSettings& settings() { return m_settings.settings(); }
    MemorySettings& memorySettings() { return m_settings; }
    FakeLoginItemService& loginItems() { return m_settings.loginItems(); }
    FakePasteboard& pasteboard() { return m_pasteboard; }
    ManualClock& clock() { return m_clock; }
    const ClipboardStorePaths& paths() const { return m_paths; }

    // A new item (random id) created `secondsAgo` before the clock's now.
    ClipboardItem makeItem(const QString& content, double secondsAgo = 0,
                           bool isSensitive = false) const;
    // Makes `items` the whole history through store().replaceAllItems(), which
    // also deletes those older than the retention period.
    void seed(const QList<ClipboardItem>& items);

protected:
    explicit StoreFixtureBase(const Options& options);
    // Builds the store; derived fixtures call it at the end of their constructor.
    void openStore(const ClipboardStorageEngineFactory& factory);
    void closeStore();

private:
    static QVariantMap withMonitoringOffByDefault(QVariantMap stored);

    QTemporaryDir m_dataFolder;
    ClipboardStorePaths m_paths;
    MemorySettings m_settings;
    FakePasteboard m_pasteboard;
    ManualClock m_clock;
    bool m_installShared;
    std::unique_ptr<ClipboardStore> m_store;
};
