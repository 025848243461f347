#pragma once

#include "settings/LoginItemService.h"

#include <QString>

// Launch at login through an XDG autostart entry, `wrenfold.desktop` in the
// user's autostart folder, that starts the program at the given path.
class XdgAutostart final : public LoginItemService
{
public:
    static constexpr const char* entryFileName = "wrenfold.desktop";

    // By default: $XDG_CONFIG_HOME/autostart and the running executable.
    XdgAutostart();
    XdgAutostart(QString autostartFolder, QString executablePath);

    QString registerLoginItem() override;
    QString unregisterLoginItem() override;

    QString entryPath() const;
    // The whole entry, with Exec= naming the program as the desktop-entry
    // format requires (quoted, with its reserved characters escaped).
    QString entryText() const;

    // One argument of an Exec key, quoted and escaped.
    static QString execArgument(const QString& argument);

private:
    QString m_autostartFolder;
    QString m_executablePath;
};
