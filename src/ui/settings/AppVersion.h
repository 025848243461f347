// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The version strings the About section shows; the application installs the
// real ones at start-up, and either falls back to "Unknown".
struct AppVersion
{
    QString appVersionString = QStringLiteral("Unknown");
    QString buildNumberString = QStringLiteral("Unknown");

    // "1.0 (7)"
    QString displayText() const;

    // An empty string keeps "Unknown", so the figure is never blank.
    static AppVersion fromStrings(const QString& version, const QString& buildNumber);

    static const AppVersion& current();
    static void setCurrent(const AppVersion& version);
};
