// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettings.h"

#include "settings/AppSettings.h"

#include <QSettings>

// Seeds an INI file, then loads an AppSettings from it, so tests start from stored values and can
// read back what was saved.
MemorySettings::MemorySettings(const QVariantMap& stored)
{
    {
        // The inner block destroys this QSettings, which writes its values out before AppSettings
        // opens the file.
        QSettings file(filePath(), QSettings::IniFormat);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            file.setValue(it.key(), it.value());
        }
    }
    m_settings =
        std::make_unique<AppSettings>(std::make_unique<QSettings>(filePath(), QSettings::IniFormat),
                                      m_loginItems, [this] { return m_dark; });
}

// Defaulted here because unique_ptr needs the complete AppSettings type to delete it.
MemorySettings::~MemorySettings() = default;

QString MemorySettings::filePath() const
{
    return m_folder.filePath(QStringLiteral("Wrenfold.conf"));
}

QVariant MemorySettings::storedValue(const QString& key) const
{
    return QSettings(filePath(), QSettings::IniFormat).value(key);
}
