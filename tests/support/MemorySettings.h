// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeLoginItemService.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class AppSettings;

// An AppSettings of its own, over an INI file in a temporary folder (never the
// user's settings), with a FakeLoginItemService. The folder goes with it.
class MemorySettings
{
    Q_DISABLE_COPY_MOVE(MemorySettings)

public:
    // `stored` is written to the file before AppSettings loads it, as an earlier
    // run would have left it: e.g. {{"retentionPeriod", 7}, {"captureMode", "x"}}.
    explicit MemorySettings(const QVariantMap& stored = {});
    ~MemorySettings();

    AppSettings& settings() { return *m_settings; }
    FakeLoginItemService& loginItems() { return m_loginItems; }

    QString filePath() const;
    // What the file holds under `key` right now, read afresh; invalid if absent.
    QVariant storedValue(const QString& key) const;
    // The desktop appearance the settings see (legacy theme names); light at first.
    void setDarkAppearance(bool dark) { m_dark = dark; }

private:
    QTemporaryDir m_folder;
    FakeLoginItemService m_loginItems;
    bool m_dark = false;
    std::unique_ptr<AppSettings> m_settings;
};
