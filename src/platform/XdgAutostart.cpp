// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XdgAutostart.h"

#include "platform/ApplicationId.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString defaultAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// Escapes of the desktop-entry string type, applied after the Exec quoting.
QString escapeStringValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        // One pass over the input, so the backslashes added here are not escaped again.
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

// The path of the executable is known only once the QCoreApplication exists.
XdgAutostart::XdgAutostart()
    : XdgAutostart(defaultAutostartFolder(), QCoreApplication::applicationFilePath())
{
}

XdgAutostart::XdgAutostart(QString autostartFolder, QString executablePath)
    : m_autostartFolder(std::move(autostartFolder)), m_executablePath(std::move(executablePath))
{
}

QString XdgAutostart::entryPath() const
{
    return m_autostartFolder + QLatin1Char('/') + applicationId + QStringLiteral(".desktop");
}

QString XdgAutostart::legacyEntryPath() const
{
    return m_autostartFolder + QLatin1Char('/') + QLatin1String(legacyEntryFileName);
}

// The two login-item methods work on entryPath() alone, so an entry under the legacy name stays in
// force until this has run. With no such entry there is nothing to do, which counts as success.
QString XdgAutostart::moveLegacyEntry()
{
    const QFileInfo legacy(legacyEntryPath());
    // exists() follows links and is false for a dangling one, so the link itself is asked about as
    // well.
    if (!legacy.exists() && !legacy.isSymLink()) {
        return {};
    }
    const QFileInfo current(entryPath());
    QFile file(legacyEntryPath());
    // The current entry wins and is not touched. QFile::rename() would refuse to overwrite it in
    // any case.
    if (current.exists() || current.isSymLink()) {
        return file.remove() ? QString()
                             : QStringLiteral("Could not remove %1: %2")
                                   .arg(legacyEntryPath(), file.errorString());
    }
    return file.rename(entryPath()) ? QString()
                                    : QStringLiteral("Could not rename %1 to %2: %3")
                                          .arg(legacyEntryPath(), entryPath(), file.errorString());
}

QString XdgAutostart::execArgument(const QString& argument)
{
    // Inside double quotes the characters " ` $ and \ take a backslash; a
    // literal % is written %% because Exec gives % a meaning of its own.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        // The path /opt/100%/app is thus written with 100%%, which a launcher reads back as one
        // percent sign.
        case '%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    // The order matters, because a reader undoes the string escapes first and the quoting second.
    // A $ becomes \$ by quoting and \\$ here; a single backslash ends up as four.
    return escapeStringValue(quoted);
}

QString XdgAutostart::entryText() const
{
    // The argument goes in by a single arg() call, which does not search the inserted text, so
    // percent signs in the path are not taken for place markers.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Wrenfold\n"
                          "Comment=Clipboard history\n"
                          "Exec=%1\n"
                          "Icon=wrenfold\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(m_executablePath));
}

// Returns an empty string on success, else the message for the user. An entry already there is
// replaced, and a folder that exists is fine for mkpath().
QString XdgAutostart::registerLoginItem()
{
    if (!QDir().mkpath(m_autostartFolder)) {
        return QStringLiteral("Could not create the folder %1").arg(m_autostartFolder);
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure leaves
    // the earlier entry whole.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Could not write %1: %2").arg(entryPath(), file.errorString());
    }
    file.write(entryText().toUtf8());
    // Also reports a failed write() above, since commit() refuses after a write error.
    if (!file.commit()) {
        return QStringLiteral("Could not write %1: %2").arg(entryPath(), file.errorString());
    }
    return {};
}

// An entry that is not there counts as success, so this can be called repeatedly. The autostart
// folder is left in place.
QString XdgAutostart::unregisterLoginItem()
{
    // A dangling link still starts nothing but is removed all the same.
    const QFileInfo info(entryPath());
    if (!info.exists() && !info.isSymLink()) {
        return {};
    }
    QFile file(entryPath());
    if (file.remove()) {
        return {};
    }
    return QStringLiteral("Could not remove %1: %2").arg(entryPath(), file.errorString());
}
