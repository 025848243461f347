// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/LoginItemService.h"

#include <QString>

// Launch at login through an XDG autostart entry named after the application
// id, `io.github.wrenfold.Wrenfold.desktop` in the user's autostart folder,
// that starts the program at the given path.
class XdgAutostart final : public LoginItemService
{
public:
    // The name earlier versions wrote the entry under.
    static constexpr const char* legacyEntryFileName = "wrenfold.desktop";

    // By default: $XDG_CONFIG_HOME/autostart and the running executable.
    XdgAutostart();
    XdgAutostart(QString autostartFolder, QString executablePath);

    QString registerLoginItem() override;
    QString unregisterLoginItem() override;

    // Renames an entry written under the legacy name to the current one, its
    // content kept; where both exist the legacy one goes, since each would
    // start the program. Returns what failed, empty on success.
    QString moveLegacyEntry();

    QString entryPath() const;
    QString legacyEntryPath() const;
    // The whole entry, with Exec= naming the program as the desktop-entry
    // format requires (quoted, with its reserved characters escaped).
    QString entryText() const;

    // One argument of an Exec key, quoted and escaped.
    static QString execArgument(const QString& argument);

private:
    QString m_autostartFolder;
    QString m_executablePath;
};
