// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/HighlightFormatter.h"

#include "core/ClipboardTextHighlighter.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"

namespace HighlightFormatter {

// Turns the matches found by ClipboardTextHighlighter into Qt format ranges that share one
// highlight format; the scheme affects the background alone, as the text is black in both.
QTextCharFormat matchFormat(ColorScheme scheme)
{
    QTextCharFormat format;
    format.setBackground(Colors::toQColor(ThemePalette::systemYellow(scheme).withAlpha(0.85)));
    format.setForeground(QColor(Qt::black));
    format.setFontWeight(QFont::Bold);
    return format;
}

QList<QTextLayout::FormatRange> formatRanges(const QString& text, const QString& query,
                                             ColorScheme scheme)
{
    const QList<HighlightRange> matches = ClipboardTextHighlighter::matchRanges(text, query);
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(matches.size());
    // Built once, since it depends on the scheme and not on the match.
    const QTextCharFormat format = matchFormat(scheme);
    for (const HighlightRange& match : matches) {
        // FormatRange holds int positions, hence the casts; start and length are passed on
        // unchanged, in the order of the matches.
        ranges.append({static_cast<int>(match.start), static_cast<int>(match.length), format});
    }
    return ranges;
}

} // namespace HighlightFormatter
