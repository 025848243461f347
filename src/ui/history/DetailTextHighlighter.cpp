// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DetailTextHighlighter.h"

#include <QTextBlock>
#include <algorithm>

// Formats the parts of the stored ranges that fall inside the block being highlighted.
DetailTextHighlighter::DetailTextHighlighter(QList<QTextLayout::FormatRange> ranges,
                                             QTextDocument* document)
    : QSyntaxHighlighter(document), m_ranges(std::move(ranges))
{
}

void DetailTextHighlighter::highlightBlock(const QString& text)
{
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + int(text.size());
    // Finds the first range ending after the block's start; sorted ranges that don't overlap also
    // have rising ends, which the binary search needs. For a block from 10 to 20, a range from 5
    // to 15 is clipped to 10 to 15 and becomes setFormat(0, 5).
    auto range = std::lower_bound(m_ranges.cbegin(), m_ranges.cend(), blockStart,
                                  [](const QTextLayout::FormatRange& r, int position) {
                                      return r.start + r.length <= position;
                                  });
    for (; range != m_ranges.cend() && range->start < blockEnd; ++range) {
        const int start = std::max(range->start, blockStart);
        const int end = std::min(range->start + range->length, blockEnd);
        if (end > start) {
            setFormat(start - blockStart, end - start, range->format);
        }
    }
}
