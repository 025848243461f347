// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

// One captured text or picture. A plain value: copied freely, identity is `id`,
// equality compares all fields in order. A picture is an item whose `content`
// is its caption, so that search finds it, and whose `image` is filled in.
struct ClipboardItem
{
    // Lists show the start of a text only; a longer text is handed to them cut
    // to this many characters (Unicode code points), so that a huge copy is not
    // read and copied again with every change of the list.
    static constexpr qsizetype shownContentLength = 20'000;

    QUuid id;
    QString content;
    // Seconds since 1970-01-01T00:00:00 UTC, with the fraction.
    double createdAt = 0.0;
    bool isSensitive = false;
    // `content` holds only the first shownContentLength characters of the text.
    bool isContentCut = false;
    // Filled in for a picture (isImage()); lists hold it without its bytes.
    ClipboardImage image{};

    // A new item with a random (version 4) id that is not sensitive.
    static ClipboardItem create(const QString& content, double createdAt);

    // The canonical upper-case 36-character form of `id`, as stored and written.
    QString idText() const { return idText(id); }
    static QString idText(const QUuid& id);

    // Parses an id written as 8-4-4-4-12 hexadecimal digits in either letter case;
    // any other layout (braces, missing hyphens, stray spaces) is refused.
    static std::optional<QUuid> idFromText(QStringView text);

    bool isImage() const { return !image.mimeType.isEmpty(); }

    // This item as lists hold it: the text cut to shownContentLength characters
    // when it is longer, a picture without its bytes.
    ClipboardItem shownPart() const;

    friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};

size_t qHash(const ClipboardItem& item, size_t seed = 0) noexcept;
