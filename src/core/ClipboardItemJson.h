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

QJsonObject encode(const ClipboardItem& item);
QJsonArray encodeArray(const QList<ClipboardItem>& items);

// Strict decoding; throws ClipboardItemDecodeError.
ClipboardItem decode(const QJsonValue& value);
// The same for the element at 1-based `position` of an array; errors name it.
ClipboardItem decodeAt(const QJsonValue& value, qsizetype position);
QList<ClipboardItem> decodeArray(const QJsonValue& value);
// Parses a whole document that must be one top-level array of items.
QList<ClipboardItem> decodeDocument(const QByteArray& json);

// A "createdAt" text as seconds since 1970: yyyy-MM-ddTHH:mm:ss followed by Z
// or an offset +hh:mm / -hh:mm, without a fraction; nothing for any other text.
std::optional<double> parseInternetDateTime(QStringView text);

} // namespace ClipboardItemJson
