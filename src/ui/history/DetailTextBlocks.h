// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// An item's text as the detail sheet's document holds it: one block per line,
// and a line longer than maxBlockLength cut into blocks of at most that many
// characters, so that the view lays out only the blocks on screen rather than
// a whole multi-megabyte line. Positions map both ways, so search matches land
// where they belong and a copied selection is exactly the item's text.
class DetailTextBlocks
{
public:
    static constexpr qsizetype maxBlockLength = 2048;

    explicit DetailTextBlocks(const QString& text);

    // The blocks joined by line feeds, for QPlainTextEdit::setPlainText().
    const QString& documentText() const { return m_documentText; }
    qsizetype blockCount() const { return m_blocks.size(); }
    // Whether the block ends inside a line of the text rather than at its end.
    bool isCut(qsizetype block) const;

    // A text position (0 to the text's length) in the document; a position
    // inside a line break maps to the end of its line.
    int toDocument(qsizetype textPosition) const;
    // The text between two document positions, line breaks as the item has them.
    QString textBetween(int documentStart, int documentEnd) const;

private:
    struct Block
    {
        qsizetype textStart;
        int documentStart;
        int length;
        bool isCut;
    };

    qsizetype toText(int documentPosition) const;
    // Adds the line at [start, end) of the text, cut as needed.
    void addLine(qsizetype start, qsizetype end);

    QString m_text;
    QString m_documentText;
    QList<Block> m_blocks;
};
