#include "ui/history/DetailTextHighlighter.h"

#include <QTextBlock>
#include <vector>

DetailTextHighlighter::DetailTextHighlighter(QList<QTextLayout::FormatRange> ranges,
                                             QTextDocument* document)
    : QSyntaxHighlighter(document), m_ranges(std::move(ranges))
{
}

QList<QTextLayout::FormatRange>
DetailTextHighlighter::documentRanges(const QString& text,
                                      const QList<QTextLayout::FormatRange>& textRanges)
{
    // Positions of the LF of every CR LF pair: each one before a position
    // moves it one place to the left in the document.
    std::vector<int> crLfEnds;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) == u'\n' && text.at(i - 1) == u'\r') {
            crLfEnds.push_back(int(i));
        }
    }
    const auto toDocument = [&crLfEnds](int position) {
        const auto before = std::lower_bound(crLfEnds.cbegin(), crLfEnds.cend(), position);
        return position - int(before - crLfEnds.cbegin());
    };
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(textRanges.size());
    for (const QTextLayout::FormatRange& range : textRanges) {
        const int start = toDocument(range.start);
        const int end = toDocument(range.start + range.length);
        ranges.append({start, end - start, range.format});
    }
    return ranges;
}

void DetailTextHighlighter::highlightBlock(const QString& text)
{
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + int(text.size());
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
