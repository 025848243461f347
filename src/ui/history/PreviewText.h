// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The part of an item's text that a history row can show: at most `maxLines`
// lines of at most `maxLineLength` characters each. Whatever lies beyond is
// never copied or laid out, so a text of megabytes costs what a short one does.
struct PreviewText
{
    static constexpr qsizetype defaultMaxLineLength = 2000;

    // Line breaks kept as they were in the item.
    QString text;
    // Text of the item follows what was taken.
    bool isCut = false;

    static PreviewText cut(const QString& content, int maxLines,
                           qsizetype maxLineLength = defaultMaxLineLength);
};
