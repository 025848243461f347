// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VersionStrings.h"

#include "app/BuildInfo.h"

// Decodes the configured UTF-8 text for both getters through one helper that trims before testing,
// so " 1.2 " gives "1.2" and "  " gives "Unknown".
QString versionStringOrUnknown(const char* configured)
{
    const QString value = QString::fromUtf8(configured).trimmed();
    return value.isEmpty() ? QStringLiteral("Unknown") : value;
}

QString appVersionString()
{
    return versionStringOrUnknown(configuredAppVersion);
}

QString buildNumberString()
{
    return versionStringOrUnknown(configuredBuildNumber);
}
