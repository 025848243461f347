// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringView>
#include <optional>
#include <stdexcept>

// Raised when JSON does not describe items. what() is a sentence a user can read,
// naming the element and member that were wrong ("Item 3: "createdAt" ...").
class ClipboardItemDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The item's JSON form, shared by the legacy history file and backup files.
namespace ClipboardItemJson {

// An image item carries its picture as the member "image": "mimeType",
// "width", "height" and "data", its bytes in base64. A reader that knows only
// the other four members takes the item as its caption.
QJsonObject encode(const ClipboardItem& item);
// The "image" member of an image item.
QJsonObject encodeImage(const ClipboardImage& image);
QJsonArray encodeArray(const QList<ClipboardItem>& items);

// Strict decoding; throws ClipboardItemDecodeError, also for an "image"
// member that does not hold a whole picture. A decoded picture has its digest
// and no thumbnail, which this layer cannot draw.
ClipboardItem decode(const QJsonValue& value);
// The "image" member alone: an empty picture for none or null, and the same
// refusals as decode().
ClipboardImage decodeImage(const QJsonValue& value);
// The same for the element at 1-based `position` of an array; errors name it.
ClipboardItem decodeAt(const QJsonValue& value, qsizetype position);
QList<ClipboardItem> decodeArray(const QJsonValue& value);
// Parses a whole document that must be one top-level array of items.
QList<ClipboardItem> decodeDocument(const QByteArray& json);

// A "createdAt" text as seconds since 1970: yyyy-MM-ddTHH:mm:ss followed by Z
// or an offset +hh:mm / -hh:mm, without a fraction; nothing for any other text.
std::optional<double> parseInternetDateTime(QStringView text);

} // namespace ClipboardItemJson
