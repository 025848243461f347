// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnsavedCopiesFile.h"

#include "core/ClipboardItemJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Keeps clipboard items in one file as compact JSON objects, one to a line, and builds the same
// items again from those lines. save() and load() meet only through the key names below, so a
// renamed key makes lines already on disk lose that field or be skipped. The object holds nothing
// but the path: each call works on the file afresh. load() leaves the file in place, so it gives
// the same items again until remove() is called.
const QString idKey = QStringLiteral("id");
const QString contentKey = QStringLiteral("content");
const QString createdAtKey = QStringLiteral("createdAt");
const QString isSensitiveKey = QStringLiteral("isSensitive");
const QString imageKey = QStringLiteral("image");
const QString thumbnailKey = QStringLiteral("thumbnail");

} // namespace

UnsavedCopiesFile::UnsavedCopiesFile(const QString& supportFolder)
    : m_path(QDir(supportFolder).filePath(QStringLiteral("unsaved-copies.jsonl")))
{
}

std::optional<QString> UnsavedCopiesFile::save(const QList<ClipboardItem>& items) const
{
    // QSaveFile writes to a temporary file and puts it in place only at commit(), so an early
    // return below leaves the previous file as it was.
    QSaveFile file(m_path);
    // The copies may hold passwords, as the history does.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return file.errorString();
    }
    for (const ClipboardItem& item : items) {
        // The time as a JSON number keeps its fraction, where the backup form
        // keeps whole seconds.
        QJsonObject object{{idKey, item.idText()},
                           {contentKey, item.content},
                           {createdAtKey, item.createdAt},
                           {isSensitiveKey, item.isSensitive}};
        // A picture is kept with its thumbnail, which cannot be drawn again here.
        if (item.isImage()) {
            QJsonObject image = ClipboardItemJson::encodeImage(item.image);
            image.insert(thumbnailKey, QString::fromLatin1(item.image.thumbnail.toBase64()));
            object.insert(imageKey, image);
        }
        // Compact JSON escapes line breaks inside strings, so a copy of several lines still fills
        // one line, which load() relies on.
        if (file.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n') < 0) {
            return file.errorString();
        }
    }
    // An earlier write error that was held back by buffering also surfaces here.
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

QList<ClipboardItem> UnsavedCopiesFile::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file and one that cannot be opened both give an empty list.
        return {};
    }
    QList<ClipboardItem> items;
    while (!file.atEnd()) {
        const QJsonObject object = QJsonDocument::fromJson(file.readLine()).object();
        const std::optional<QUuid> id = ClipboardItem::idFromText(object.value(idKey).toString());
        const QJsonValue content = object.value(contentKey);
        const QJsonValue createdAt = object.value(createdAtKey);
        // A line that is not a JSON object arrives here as an empty object and fails on its id.
        // Empty text passes, as it is still a string.
        if (!id || !content.isString() || !createdAt.isDouble()) {
            continue;
        }
        ClipboardItem item{*id, content.toString(), createdAt.toDouble(),
                           object.value(isSensitiveKey).toBool(), false};
        if (object.contains(imageKey)) {
            // The picture is read as a backup's is; one that cannot be read
            // loses its line, not the lines after it.
            try {
                item.image = ClipboardItemJson::decodeImage(object.value(imageKey));
            } catch (const ClipboardItemDecodeError&) {
                continue;
            }
            // A missing thumbnail becomes an empty one and the picture is kept.
            item.image.thumbnail = QByteArray::fromBase64(
                object.value(imageKey).toObject().value(thumbnailKey).toString().toLatin1());
        }
        items.append(std::move(item));
    }
    return items;
}

bool UnsavedCopiesFile::exists() const
{
    return QFile::exists(m_path);
}

void UnsavedCopiesFile::remove() const
{
    QFile::remove(m_path);
}
