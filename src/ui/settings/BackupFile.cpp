// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/BackupFile.h"

#include "core/ClipboardItemArrayDecoder.h"
#include "core/ClipboardItemJson.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr qsizetype chunkSize = 1 << 20;

bool needsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// Standard JSON escaping on UTF-8 bytes: multi-byte sequences never contain a
// byte below 0x80, so only quote, backslash and control bytes need attention.
// Runs of plain bytes are copied whole; most text has no byte to escape.
void appendString(QByteArray& out, const QString& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    const char* const begin = utf8.constData();
    const char* const end = begin + utf8.size();
    out.append('"');
    const char* run = begin;
    for (const char* p = begin; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (!needsEscape(byte)) {
            continue;
        }
        out.append(run, p - run);
        run = p + 1;
        switch (byte) {
        case '"':
            out.append("\\\"", 2);
            break;
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\b':
            out.append("\\b", 2);
            break;
        case '\f':
            out.append("\\f", 2);
            break;
        default: {
            const char escaped[] = {
                '\\', 'u', '0', '0', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(run, end - run);
    out.append('"');
}

// The item's date as ClipboardItemJson writes it (whole seconds, UTC, "Z"),
// computed directly: building a QJsonObject per item would double the cost of
// a large export. Instants outside the years 1970 to 9999 are rare enough to
// take the shared encoder's path, with its clamping.
void appendCreatedAt(QByteArray& out, const ClipboardItem& item)
{
    constexpr double lastSecond = 253402300799.0; // 9999-12-31T23:59:59Z
    constexpr qint64 secondsPerDay = 86400;
    const double whole = std::floor(item.createdAt);
    if (!(whole >= 0.0 && whole <= lastSecond)) {
        appendString(out,
                     ClipboardItemJson::encode(item).value(QStringLiteral("createdAt")).toString());
        return;
    }
    const auto seconds = static_cast<qint64>(whole);
    const QDate date = QDate(1970, 1, 1).addDays(seconds / secondsPerDay);
    const qint64 secondOfDay = seconds % secondsPerDay;
    char text[24];
    const int length = std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02dZ\"",
                                     date.year(), date.month(), date.day(), int(secondOfDay / 3600),
                                     int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    out.append(text, length);
}

// One item, members in alphabetical order, at the array's first level; the
// picture of an image item as its "image" member (ClipboardItemJson::encode()).
void appendItem(QByteArray& out, const ClipboardItem& item)
{
    out.append("  {\n    \"content\": ");
    appendString(out, item.content);
    out.append(",\n    \"createdAt\": ");
    appendCreatedAt(out, item);
    out.append(",\n    \"id\": \"");
    out.append(item.idText().toLatin1());
    out.append('"');
    if (item.isImage()) {
        const ClipboardImage& image = item.image;
        out.append(",\n    \"image\": {\n      \"data\": \"");
        out.append(image.data.toBase64());
        out.append("\",\n      \"height\": ");
        out.append(QByteArray::number(image.height));
        out.append(",\n      \"mimeType\": ");
        appendString(out, image.mimeType);
        out.append(",\n      \"width\": ");
        out.append(QByteArray::number(image.width));
        out.append("\n    }");
    }
    out.append(",\n    \"isSensitive\": ");
    out.append(item.isSensitive ? "true" : "false");
    out.append("\n  }");
}

// Opens `file` on `path` only when it is a regular file of at most 1 GB: a
// pipe or device would block the read or never end, and a larger file is
// refused before any of it is read. Opening never blocks.
void openForReading(QFile& file, const QString& path)
{
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        throw BackupFileError(std::generic_category().message(errno));
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        throw BackupFileError(
            QCoreApplication::translate("BackupFile", "The file is not a regular file.")
                .toStdString());
    }
    if (info.st_size > BackupFile::maximumReadBytes) {
        ::close(descriptor);
        throw BackupFileError(
            QCoreApplication::translate(
                "BackupFile", "The file is larger than 1 GB, more than a backup can hold.")
                .toStdString());
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw BackupFileError(file.errorString().toStdString());
    }
}

} // namespace

namespace BackupFile {

QString fileName(const QDateTime& localTime)
{
    return QStringLiteral("wrenfold-backup-") +
           QLocale::c().toString(localTime, QStringLiteral("HH-mm-ss_dd.MM.yy")) +
           QStringLiteral(".json");
}

void write(const QString& path, const QList<ClipboardItem>& items)
{
    writeFrom(path, [&](const std::function<void(const ClipboardItem&)>& visit) {
        for (const ClipboardItem& item : items) {
            visit(item);
        }
    });
}

void writeFrom(const QString& path, const ClipboardStore::ItemSource& eachItem, qint64 maximumBytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw BackupFileError(file.errorString().toStdString());
    }
    // QSaveFile would carry over the permissions of a file it replaces; a
    // backup holds whatever the user copied, passwords included.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw BackupFileError(file.errorString().toStdString());
    }

    // Written in chunks rather than built whole: a large history would
    // otherwise need its full text in memory at once.
    QByteArray chunk;
    chunk.reserve(chunkSize + 4096);
    qint64 writtenBytes = 0;
    const auto flush = [&] {
        writtenBytes += chunk.size();
        if (writtenBytes > maximumBytes) {
            throw BackupFileError("The history is larger than 1 GB, more than a backup can hold.");
        }
        if (file.write(chunk) != chunk.size()) {
            throw BackupFileError(file.errorString().toStdString());
        }
        chunk.resize(0);
    };
    chunk.append('[');
    bool isFirst = true;
    eachItem([&](const ClipboardItem& item) {
        chunk.append(isFirst ? "\n" : ",\n");
        isFirst = false;
        appendItem(chunk, item);
        if (chunk.size() >= chunkSize) {
            flush();
        }
    });
    chunk.append(isFirst ? "]\n" : "\n]\n");
    flush();
    if (!file.commit()) {
        throw BackupFileError(file.errorString().toStdString());
    }
}

QByteArray read(const QString& path)
{
    QFile file;
    openForReading(file, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw BackupFileError(file.errorString().toStdString());
    }
    return bytes;
}

QList<ClipboardItem> readItems(const QString& path, const ClipboardStore::ReadProgress& reportRead)
{
    QFile file;
    openForReading(file, path);
    const qint64 size = file.size();
    qint64 read = 0;
    const auto failIfUnread = [&file] {
        if (file.error() != QFileDevice::NoError) {
            throw BackupFileError(file.errorString().toStdString());
        }
    };
    ClipboardItemArrayDecoder decoder(
        [&] {
            QByteArray chunk = file.read(chunkSize);
            failIfUnread();
            read += chunk.size();
            if (reportRead) {
                reportRead(chunk.isEmpty() || read >= size ? 100 : int(read * 100 / size));
            }
            return chunk;
        },
        [&] {
            file.seek(0);
            QByteArray bytes = file.readAll();
            failIfUnread();
            return bytes;
        });
    return decoder.decode();
}

} // namespace BackupFile
