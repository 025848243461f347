// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/RowHeightEstimate.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Guesses row heights from character counts instead of text layout. The constructor measures
// sample rows for one style and width and stores their heights; heightOf() then picks one of them,
// using lineCountOf() for plain text. A change of style or width needs a new object, as nothing is
// measured again later.
constexpr int tabWidthInSpaces = 4;

int rowHeight(const ClipboardItem& item, const HistoryRowStyle& style, int width)
{
    return ClipboardHistoryRow(item, style, {}, width).height();
}

int rowHeight(const QString& content, bool isSensitive, const HistoryRowStyle& style, int width)
{
    ClipboardItem item = ClipboardItem::create(content, 0.0);
    item.isSensitive = isSensitive;
    return rowHeight(item, style, width);
}

} // namespace

RowHeightEstimate::RowHeightEstimate(const HistoryRowStyle& style, int width)
    : m_width(width), m_maxLines(std::max(style.previewLines, 1))
{
    const QFontMetricsF metrics(ClipboardHistoryRow::previewFont(style));
    // At least 1, so that the division below never meets a zero advance.
    const qreal advance = std::max(metrics.horizontalAdvance(u'x'), 1.0);
    m_columns =
        std::max(int(std::floor(ClipboardHistoryRow::textWidth(style, width) / advance)), 1);
    QString lines = QStringLiteral("x");
    // Entry 0 is the height of "x", entry 2 that of three lines.
    for (int count = 1; count <= m_maxLines; ++count) {
        m_heights.append(rowHeight(lines, false, style, width));
        lines += QStringLiteral("\nx");
    }
    m_sensitiveHeight = rowHeight(QStringLiteral("x"), true, style, width);
    // Every picture row has the thumbnail's height and a one-line caption.
    ClipboardItem picture = ClipboardItem::create(QStringLiteral("Image 1 × 1 (PNG)"), 0.0);
    picture.image.mimeType = QStringLiteral("image/png");
    m_pictureHeight = rowHeight(picture, style, width);
}

int RowHeightEstimate::heightOf(const ClipboardItem& item) const
{
    // Tested before the image case, so a sensitive picture gets the sensitive height.
    if (item.isSensitive) {
        return m_sensitiveHeight;
    }
    if (item.isImage()) {
        return m_pictureHeight;
    }
    return m_heights.at(lineCountOf(item.content) - 1);
}

int RowHeightEstimate::lineCountOf(const QString& text) const
{
    // Stops at the last line that can show, so a text of megabytes costs no
    // more than a few hundred characters.
    int lines = 1;
    int column = 0;
    for (qsizetype i = 0; i < text.size() && lines <= m_maxLines; ++i) {
        const QChar c = text.at(i);
        // Skips the CR of a CR LF pair; the LF that follows counts the line once.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        }
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            ++lines;
            column = 0;
            continue;
        }
        // A tab moves on to the next multiple of 4: from column 5 to (5 / 4 + 1) * 4 = 8.
        column = c == u'\t' ? (column / tabWidthInSpaces + 1) * tabWidthInSpaces : column + 1;
        if (column > m_columns) {
            ++lines;
            // The character that did not fit is the first on the new line.
            column = 1;
        }
    }
    // The loop can end one past the maximum, which would overrun m_heights.
    return std::min(lines, m_maxLines);
}
