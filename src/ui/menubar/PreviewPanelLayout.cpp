// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PreviewPanelLayout.h"

#include "ui/common/ThumbnailCache.h"
#include "ui/menubar/LineBreaks.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace PreviewPanelLayout {
namespace {

constexpr int lineHeight = 20;
constexpr int verticalPadding = 36;
constexpr int charactersPerLine = 64;
constexpr int narrowWidth = 360;
constexpr int narrowBelowCharacters = 80;
constexpr int scrollFromHeight = 260;
constexpr int scrollAboveCharacters = 280;

// From this many lines on the card has its largest height, so counting further
// cannot change the result; stopping there keeps a multi-megabyte item as cheap
// as a short one.
constexpr qsizetype saturatingLines = (maxCardSize.height() - verticalPadding) / lineHeight + 1;
constexpr qsizetype saturatingCharacters = (saturatingLines - 1) * charactersPerLine + 1;
static_assert(saturatingLines * lineHeight + verticalPadding > maxCardSize.height());
static_assert(saturatingCharacters > scrollAboveCharacters);
// The card lays out and shows the start of a text only, so an item that lists
// hold cut shows as it would whole.
static_assert(maxShownLength + 2 < ClipboardItem::shownContentLength);
static_assert(saturatingCharacters < ClipboardItem::shownContentLength);

const QString& sensitivePreviewText()
{
    static const QString text =
        QString(24, QChar(0x2022)) + u'\n' +
        QCoreApplication::translate("PreviewPanelLayout", "Sensitive item hidden");
    return text;
}

// Pieces between line-break code units (a CR LF pair leaves an empty piece
// between its two units), counted up to `limit`.
qsizetype pieceCount(const QString& text, qsizetype limit)
{
    qsizetype pieces = 1;
    for (const QChar c : text) {
        if (LineBreaks::isLineBreak(c) && ++pieces >= limit) {
            break;
        }
    }
    return pieces;
}

// User-perceived characters, counted up to `limit`. A boundary finder reads
// its whole text when it is made, so it is given a growing prefix instead: a
// break inside the prefix is a break of the whole text, as a grapheme break
// depends only on what comes before it and the one character after it (which
// the prefix holds whole: it never ends inside a surrogate pair).
qsizetype graphemeCount(const QString& text, qsizetype limit)
{
    qsizetype window = std::min(text.size(), 4 * limit);
    while (true) {
        if (window < text.size() && text.at(window - 1).isHighSurrogate()) {
            ++window;
        }
        const bool whole = window == text.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
        qsizetype count = 0;
        qsizetype position = 0;
        while (count < limit && (position = finder.toNextBoundary()) != -1 &&
               (whole || position < window)) {
            ++count;
        }
        if (count >= limit || whole) {
            return count;
        }
        window = std::min(text.size(), 2 * window);
    }
}

} // namespace

QString previewText(const ClipboardItem& item)
{
    return item.isSensitive ? sensitivePreviewText() : item.content;
}

QString shownText(const QString& previewText)
{
    if (previewText.size() <= maxShownLength) {
        return previewText;
    }
    // The character after the cut (two units at most) tells whether the cut is
    // a break.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, previewText.constData(),
                               std::min(previewText.size(), maxShownLength + 2));
    finder.setPosition(maxShownLength);
    if (!finder.isAtBoundary()) {
        finder.toPreviousBoundary();
    }
    return previewText.left(finder.position()) + u'\n' + QChar(0x2026);
}

Card cardFor(const ClipboardItem& item)
{
    if (item.isImage() && !item.isSensitive) {
        const QSize picture = ThumbnailCache::shownSize(item.image, pictureBox);
        const QSize content(picture.width(), picture.height() + pictureSpacing + lineHeight);
        return {content.grownBy({contentPadding, contentPadding, contentPadding, contentPadding})
                    .expandedTo(minCardSize)
                    .boundedTo(maxCardSize),
                false};
    }
    const QString text = previewText(item);
    const qsizetype pieces = pieceCount(text, saturatingLines);
    const qsizetype characters = graphemeCount(text, saturatingCharacters);
    const qsizetype lines =
        std::max(pieces, (characters + charactersPerLine - 1) / charactersPerLine);
    const int height = static_cast<int>(std::clamp<qsizetype>(
        lines * lineHeight + verticalPadding, minCardSize.height(), maxCardSize.height()));
    const int width = characters < narrowBelowCharacters ? narrowWidth : maxCardSize.width();
    const bool scrolls = height >= scrollFromHeight || characters > scrollAboveCharacters ||
                         text.contains(QChar(u'\n'));
    return {QSize(width, height), scrolls};
}

QSize panelSize(QSize cardSize)
{
    return cardSize + QSize(2 * shadowPadding, 2 * shadowPadding);
}

QPoint panelPosition(const QRect& popoverFrame, QSize panelSize,
                     const std::optional<QRect>& rowFrame, const QRect& visibleFrame)
{
    const int w = panelSize.width();
    const int h = panelSize.height();
    int x = popoverFrame.x() - w - gap;
    if (x < visibleFrame.x() + gap) {
        x = popoverFrame.x() + popoverFrame.width() + gap;
    }
    const QRectF anchor = rowFrame ? QRectF(*rowFrame) : QRectF(popoverFrame);
    double y = anchor.center().y() - h / 2.0;
    const double visibleBottom = visibleFrame.y() + visibleFrame.height();
    if (y + h >= visibleBottom - gap) {
        y = visibleBottom - gap - h;
    }
    if (y < visibleFrame.y() + gap) {
        y = visibleFrame.y() + gap;
    }
    return QPoint(x, static_cast<int>(std::lround(y)));
}

} // namespace PreviewPanelLayout
