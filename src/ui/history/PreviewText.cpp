// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/PreviewText.h"

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Length of the line break at `position`: two for CR LF, else one.
qsizetype lineBreakLength(const QString& content, qsizetype position)
{
    const bool isCrLf = content.at(position) == u'\r' && position + 1 < content.size() &&
                        content.at(position + 1) == u'\n';
    return isCrLf ? 2 : 1;
}

} // namespace

PreviewText PreviewText::cut(const QString& content, int maxLines, qsizetype maxLineLength)
{
    qsizetype position = 0;
    for (int line = 0; line < maxLines; ++line) {
        const qsizetype limit = std::min(content.size(), position + maxLineLength);
        qsizetype end = position;
        while (end < limit && !isLineBreak(content.at(end))) {
            ++end;
        }
        if (end == content.size()) {
            return {content, false};
        }
        if (end == limit && !isLineBreak(content.at(end))) {
            // A surrogate pair is never split: the row would show half a character.
            if (end > position && content.at(end - 1).isHighSurrogate()) {
                --end;
            }
            return {content.left(end), true};
        }
        const qsizetype next = end + lineBreakLength(content, end);
        if (line + 1 == maxLines) {
            return {content.left(end), next < content.size()};
        }
        position = next;
    }
    return {content.left(position), position < content.size()};
}
