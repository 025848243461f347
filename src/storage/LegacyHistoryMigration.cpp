// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/LegacyHistoryMigration.h"

#include "core/ClipboardItemJson.h"
#include "storage/ClipboardItemRows.h"
#include "storage/SQLiteDatabase.h"
#include "storage/SQLiteTransaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Imports an old JSON history file into the database once, then renames the file so that the next
// start does not find it. The path runs from reading the bytes over hashing and decoding them to
// replacing the history in one transaction, and ends with the rename. The hash is stored with the
// imported items, which covers the case where the import succeeds but the rename does not: the
// next start recognises the bytes and retries just the rename. Failures to read, decode, store or
// move come back as text and are printed, not thrown.
const QString fingerprintKey = QStringLiteral("legacy_history_sha256");

void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once, because output to a pipe or file is buffered and the line could otherwise
    // appear much later.
    std::fflush(stdout);
}

QString migratedPath(const QString& legacyPath)
{
    return legacyPath + QStringLiteral(".migrated");
}

// A decode error is a full sentence; its closing full stop would double up
// with the one that follows it in the failure line.
QString renderedDecodeError(const ClipboardItemDecodeError& error)
{
    QString text = QString::fromUtf8(error.what());
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

LegacyHistoryMigration::LegacyHistoryMigration(SQLiteDatabase& database) : m_database(database) {}

// A missing file is the normal case after a finished migration and prints nothing.
void LegacyHistoryMigration::migrateIfNeeded(const QString& legacyPath)
{
    if (!QFileInfo::exists(legacyPath))
        return;
    if (const std::optional<QString> failure = migrate(legacyPath))
        writeLine(QStringLiteral("[Wrenfold] JSON migration failed: ") + *failure +
                  QStringLiteral(". File preserved at ") + legacyPath);
}

// Returns the reason for a failure without a closing full stop, since the caller adds one; nothing
// means that no more needs to be reported.
std::optional<QString> LegacyHistoryMigration::migrate(const QString& legacyPath)
{
    // Opened without blocking and checked on the open descriptor: a named pipe
    // with no writer would otherwise hold the start for good, and a device
    // could feed data without end.
    const int descriptor =
        ::open(QFile::encodeName(legacyPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return QStringLiteral("Could not read %1: %2")
            .arg(legacyPath, QString::fromStdString(std::generic_category().message(errno)));
    struct stat info = {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // is read below.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return QStringLiteral("Could not read %1: not a regular file").arg(legacyPath);
    }
    QFile file;
    // With AutoCloseHandle a successful open hands the descriptor to `file`, which closes it on
    // each later return. After a failed open it is still ours to close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QStringLiteral("Could not read %1: %2").arg(legacyPath, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error must be checked
    // before a partial file is hashed and decoded.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Could not read %1: %2").arg(legacyPath, file.errorString());
    file.close();
    // Taken from the raw bytes, so a file that differs in a single space counts as a new one and
    // is imported.
    const QByteArray fingerprint =
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();

    qsizetype itemCount = 0;
    try {
        // Checked before decoding, because importing replaces the whole history. If the rename
        // failed last time and ten items were copied since, a second import would delete those
        // ten.
        if (wasImported(fingerprint)) {
            retryMoveAside(legacyPath);
            return std::nullopt;
        }
        const QList<ClipboardItem> items = ClipboardItemJson::decodeDocument(bytes);
        // An empty document leaves the existing history alone and stores no fingerprint, but the
        // file is still moved aside and reported as 0 items.
        if (!items.isEmpty())
            replaceHistory(items, fingerprint);
        itemCount = items.size();
    } catch (const ClipboardItemDecodeError& error) {
        return renderedDecodeError(error);
    } catch (const SQLiteDatabaseError& error) {
        return error.renderedCase();
    }

    // The import is already committed here. A failure now is reported as a failed migration, yet
    // the items stay and the stored fingerprint leads the next start to retryMoveAside().
    if (const std::optional<QString> failure = moveAside(legacyPath))
        return failure;
    writeLine(QStringLiteral("[Wrenfold] Migrated %1 items from JSON to SQLite").arg(itemCount));
    return std::nullopt;
}

void LegacyHistoryMigration::replaceHistory(const QList<ClipboardItem>& items,
                                            const QByteArray& fingerprint)
{
    // Items and fingerprint are committed together: a fingerprint without its items would keep the
    // file from being imported, and items without it would be imported again.
    SQLiteTransaction transaction(m_database);
    m_database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS wrenfold_meta (\n"
                                      "    key TEXT PRIMARY KEY NOT NULL,\n"
                                      "    value TEXT NOT NULL\n"
                                      ")"));
    ClipboardItemRows::replaceAll(m_database, items);
    // One fixed key, so a later import overwrites the fingerprint and just the latest file is
    // remembered.
    m_database.executeUpdate(
        QStringLiteral("INSERT OR REPLACE INTO wrenfold_meta (key, value) VALUES (?, ?)"),
        {SQLiteValue::text(fingerprintKey), SQLiteValue::text(QString::fromLatin1(fingerprint))});
    transaction.commit();
}

// Prints its own outcome, because migrate() reports success to its caller either way: the items
// are already in the database.
void LegacyHistoryMigration::retryMoveAside(const QString& legacyPath)
{
    if (const std::optional<QString> failure = moveAside(legacyPath))
        writeLine(QStringLiteral("[Wrenfold] JSON history was migrated before but is still in "
                                 "place: ") +
                  *failure + QStringLiteral(". File preserved at ") + legacyPath);
    else
        writeLine(QStringLiteral("[Wrenfold] JSON history was migrated before; moved it to ") +
                  migratedPath(legacyPath));
}

std::optional<QString> LegacyHistoryMigration::moveAside(const QString& legacyPath)
{
    const QString target = migratedPath(legacyPath);
    // The result is ignored, since usually there is no earlier file of that name to remove.
    QFile::remove(target);
    if (::rename(QFile::encodeName(legacyPath).constData(),
                 QFile::encodeName(target).constData()) == 0)
        return std::nullopt;
    const QString reason = QString::fromStdString(std::generic_category().message(errno));
    return QStringLiteral("Could not move %1 to %2: %3").arg(legacyPath, target, reason);
}

bool LegacyHistoryMigration::wasImported(const QByteArray& fingerprint)
{
    // replaceHistory() creates this table with the first import. Until then the query below would
    // fail on a missing table, so its absence is answered as not imported.
    const bool hasTable =
        m_database.executeScalarInt64(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
            {SQLiteValue::text(QStringLiteral("wrenfold_meta"))}) > 0;
    if (!hasTable)
        return false;
    return m_database.executeScalarInt64(
               QStringLiteral("SELECT COUNT(*) FROM wrenfold_meta WHERE key = ? AND value = ?"),
               {SQLiteValue::text(fingerprintKey),
                SQLiteValue::text(QString::fromLatin1(fingerprint))}) > 0;
}
