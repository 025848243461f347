// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextLayout>

// Highlights search matches in a document holding one item's text. The
// matches are found once, over the whole text, so that a match may span
// lines; each block then only looks up the ranges that touch it.
class DetailTextHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // `ranges` in document positions, sorted and not overlapping.
    DetailTextHighlighter(QList<QTextLayout::FormatRange> ranges, QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QList<QTextLayout::FormatRange> m_ranges;
};
