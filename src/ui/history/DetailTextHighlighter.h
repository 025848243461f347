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

    // The ranges of `text` (as given to the document) in document positions:
    // a CR LF pair becomes one block break there.
    static QList<QTextLayout::FormatRange>
    documentRanges(const QString& text, const QList<QTextLayout::FormatRange>& textRanges);

protected:
    void highlightBlock(const QString& text) override;

private:
    QList<QTextLayout::FormatRange> m_ranges;
};
