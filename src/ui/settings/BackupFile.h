// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/ClipboardStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>

// Raised when a backup file cannot be read or written; what() is the system's
// description of the failure, readable by a user.
class BackupFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The backup file: one JSON array of items in list order, the members of
// each sorted by name and indented by two spaces per level, UTF-8. Reading it
// back is ClipboardItemJson::decodeDocument's job.
namespace BackupFile {

// "wrenfold-backup-HH-mm-ss_dd.MM.yy.json" for the given local time.
QString fileName(const QDateTime& localTime);

// Replaces `path` atomically with the items, the file readable and writable by
// the user alone; on failure an existing file there is left as it was.
void write(const QString& path, const QList<ClipboardItem>& items);
// The largest backup read at all: a larger file is refused before a byte of
// it is read, so a hostile file cannot take the process's memory. A backup
// is never written larger, so that every backup can be imported again.
inline constexpr qint64 maximumReadBytes = qint64(1) << 30;

// The same with the items `eachItem` hands over, written as they come: an
// exception it throws passes through, and leaves the existing file. A backup
// that would grow over `maximumBytes` is refused the same way.
void writeFrom(const QString& path, const ClipboardStore::ItemSource& eachItem,
               qint64 maximumBytes = maximumReadBytes);

// The file's bytes. Only a regular file up to maximumReadBytes is read; a
// named pipe or device is refused without waiting on it.
QByteArray read(const QString& path);

// The file's items, decoded while it is read (see ClipboardItemArrayDecoder).
// Throws BackupFileError when the file cannot be read, ClipboardItemDecodeError
// when it is not an array of valid items.
// `reportRead` is told the share of the file read so far, in percent.
QList<ClipboardItem> readItems(const QString& path,
                               const ClipboardStore::ReadProgress& reportRead = {});

} // namespace BackupFile
