#pragma once

#include "core/ClipboardItem.h"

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

// The backup file: one JSON array of items, keys sorted, indented by two
// spaces, UTF-8. Decoding is ClipboardItemJson::decodeDocument's job.
namespace BackupFile {

// "wrenfold-backup-HH-mm-ss_dd.MM.yy.json" for the given local time.
QString fileName(const QDateTime& localTime);

QByteArray encode(const QList<ClipboardItem>& items);

// Replaces `path` atomically with `bytes`, readable and writable by the user
// alone; on failure an existing file there is left as it was.
void write(const QString& path, const QByteArray& bytes);

QByteArray read(const QString& path);

} // namespace BackupFile
