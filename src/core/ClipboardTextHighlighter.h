// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// One stretch of text that matches the search, in UTF-16 code units of the text.
struct HighlightRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const HighlightRange&, const HighlightRange&) = default;
};

// Finds every match of a search query in a text: letter case ignored, otherwise
// exact (accents matter, canonically equivalent sequences are equal), whole
// user-perceived characters, left to right, never overlapping. Views style the
// ranges (system yellow at 85 %, black, bold).
namespace ClipboardTextHighlighter {

// The query is trimmed of white space and line breaks first; an empty needle
// gives no ranges.
QList<HighlightRange> matchRanges(const QString& text, const QString& query);

} // namespace ClipboardTextHighlighter
