// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QByteArray>
#include <optional>

// Reads one item object straight from its JSON bytes, without building a
// parsed tree, when it has the plain form backups are written in: the four
// members at most once each, string, boolean and null values, well-formed
// UTF-8 and the common escapes. Anything else, valid or not, gives nothing,
// and ClipboardItemJson decides: whatever this reader accepts it reads exactly
// as ClipboardItemJson::decode() would, so it never changes a result or an
// error, only how fast a backup is read.
class ClipboardItemObjectReader
{
public:
    // `begin` to `end` is one complete JSON value.
    std::optional<ClipboardItem> read(const char* begin, const char* end);

private:
    enum class Member
    {
        id,
        content,
        createdAt,
        isSensitive
    };

    std::optional<Member> readKey();
    // The bytes between the quotes of a string without escapes.
    bool readPlainString(const char*& textBegin, const char*& textEnd);
    std::optional<QUuid> readId();
    std::optional<double> readCreatedAt();
    std::optional<QString> readText();
    std::optional<bool> readIsSensitive();
    void skipSpace();

    const char* m_position = nullptr;
    const char* m_end = nullptr;
    // Unescaped UTF-8 of a text with escapes; kept to spare an allocation per item.
    QByteArray m_unescaped;
};
