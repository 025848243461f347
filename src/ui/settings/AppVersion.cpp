// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/AppVersion.h"

namespace {

// Holds one version for the whole process, created with its "Unknown" defaults on first use, so
// current() works before setCurrent(). Setting assigns in place, so references already handed out
// show the new strings.
AppVersion& currentVersion()
{
    static AppVersion version;
    return version;
}

} // namespace

QString AppVersion::displayText() const
{
    return appVersionString + QStringLiteral(" (") + buildNumberString + QStringLiteral(")");
}

AppVersion AppVersion::fromStrings(const QString& version, const QString& buildNumber)
{
    // A version "2.1" with an empty build number displays as "2.1 (Unknown)".
    AppVersion result;
    if (!version.isEmpty()) {
        result.appVersionString = version;
    }
    if (!buildNumber.isEmpty()) {
        result.buildNumberString = buildNumber;
    }
    return result;
}

const AppVersion& AppVersion::current()
{
    return currentVersion();
}

void AppVersion::setCurrent(const AppVersion& version)
{
    currentVersion() = version;
}
