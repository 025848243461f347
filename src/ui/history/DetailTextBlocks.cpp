// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DetailTextBlocks.h"

#include <algorithm>

namespace {

// What QTextDocument::setPlainText() starts a new block at; CR LF is one break.
bool isBlockBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// How far back from a cut a space is looked for, so that a long line of
// words is cut where the view would wrap it anyway.
constexpr qsizetype spaceSearchLength = 256;

} // namespace

DetailTextBlocks::DetailTextBlocks(const QString& text) : m_text(text)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= m_text.size(); ++i) {
        if (i < m_text.size() && !isBlockBreak(m_text.at(i))) {
            continue;
        }
        addLine(lineStart, i);
        if (i + 1 < m_text.size() && m_text.at(i) == u'\r' && m_text.at(i + 1) == u'\n') {
            ++i;
        }
        lineStart = i + 1;
    }
    m_documentText.reserve(m_text.size() + m_blocks.size());
    for (const Block& block : std::as_const(m_blocks)) {
        if (block.documentStart > 0) {
            m_documentText.append(u'\n');
        }
        m_documentText.append(QStringView(m_text).mid(block.textStart, block.length));
    }
}

void DetailTextBlocks::addLine(qsizetype start, qsizetype end)
{
    while (true) {
        qsizetype cut = end;
        if (end - start > maxBlockLength) {
            cut = start + maxBlockLength;
            const qsizetype earliest = cut - spaceSearchLength;
            for (qsizetype i = cut; i > earliest; --i) {
                if (m_text.at(i - 1).isSpace()) {
                    cut = i;
                    break;
                }
            }
            // Never between the two halves of a surrogate pair.
            if (m_text.at(cut - 1).isHighSurrogate()) {
                --cut;
            }
        }
        const int documentStart = m_blocks.isEmpty() ? 0
                                                     : m_blocks.constLast().documentStart +
                                                           m_blocks.constLast().length + 1;
        m_blocks.append({start, documentStart, int(cut - start), cut < end});
        if (cut == end) {
            return;
        }
        start = cut;
    }
}

bool DetailTextBlocks::isCut(qsizetype block) const
{
    return m_blocks.at(block).isCut;
}

int DetailTextBlocks::toDocument(qsizetype textPosition) const
{
    auto block =
        std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), textPosition,
                         [](qsizetype position, const Block& b) { return position < b.textStart; });
    if (block == m_blocks.cbegin()) {
        return 0;
    }
    --block;
    return block->documentStart +
           int(std::min<qsizetype>(textPosition - block->textStart, block->length));
}

qsizetype DetailTextBlocks::toText(int documentPosition) const
{
    auto block =
        std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), documentPosition,
                         [](int position, const Block& b) { return position < b.documentStart; });
    if (block == m_blocks.cbegin()) {
        return 0;
    }
    --block;
    return block->textStart + std::min(documentPosition - block->documentStart, block->length);
}

QString DetailTextBlocks::textBetween(int documentStart, int documentEnd) const
{
    const qsizetype start = toText(documentStart);
    const qsizetype end = toText(documentEnd);
    // A selection that ends just after a block's break ends at the next
    // block's start, which covers the line break of the text as well.
    return m_text.mid(start, std::max<qsizetype>(end - start, 0));
}
