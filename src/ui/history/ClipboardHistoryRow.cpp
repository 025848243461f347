// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/ClipboardHistoryRow.h"

#include "core/ClipboardFormatting.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/HighlightFormatter.h"
#include "ui/common/Icons.h"
#include "ui/common/ThumbnailCache.h"
#include "ui/history/PillButton.h"
#include "ui/history/PreviewText.h"
#include "ui/settings/SettingsFonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

// Lays out, measures, paints and hit-tests one entry of the clipboard list. The constructor does
// the costly work once: it picks the text to show, masked for a sensitive item, and breaks it into
// lines, which fixes the text height and whether an ellipsis is needed. Height, painting and
// hit-testing then all derive their rectangles from the same geometry function, so what is drawn
// and what can be clicked agree. Nothing changes after construction, so a new style, state or
// width takes a new row.
constexpr int detailSymbolSize = 12;
constexpr int tagSymbolSpacing = 4;
constexpr int checkBoxSymbolSize = 20;
constexpr int checkBoxTopPadding = 2;
constexpr int dividerThickness = 1;
constexpr qreal focusRingWidth = 2.0;
constexpr int tabWidthInSpaces = 4;
constexpr qreal thumbnailCornerRadius = 6.0;
const QString ellipsis = QStringLiteral("\u2026");

// Functions, not constants: the translation is installed after static
// initialisation.
QString copyLabel()
{
    return QCoreApplication::translate("ClipboardHistoryRow", "Copy");
}

QString copiedLabel()
{
    return QCoreApplication::translate("ClipboardHistoryRow", "Copied");
}

QString sensitiveLabel()
{
    return QCoreApplication::translate("ClipboardHistoryRow", "Sensitive");
}

QFont captionFont()
{
    return SettingsFonts::caption();
}

// The taller of caption text and symbol, so a caption font less than 12 pixels high still leaves
// room for the symbol.
int detailLineHeight()
{
    return std::max(QFontMetrics(captionFont()).height(), detailSymbolSize);
}

// Room kept for the copy button in either state, so that a click never
// reflows the text beside it.
QSize copyButtonSlot()
{
    const QSize copy =
        PillButton::sizeFor(copyLabel(), ClipboardHistoryRow::copyButtonMinimumHeight);
    const QSize copied =
        PillButton::sizeFor(copiedLabel(), ClipboardHistoryRow::copyButtonMinimumHeight);
    return copy.expandedTo(copied);
}

// Line breaks become line separators, which QTextLayout breaks at; a CR LF pair
// keeps its two positions so that highlight ranges still apply.
QString displayText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            text[i] = QChar::LineSeparator;
            // The line feed's place is filled with a zero-width space and skipped, so the pair
            // gives one break instead of two. "a\r\nb" stays four characters long, and a match on
            // "b" is still at position 3.
            text[++i] = QChar(0x200B);
        } else if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            text[i] = QChar::LineSeparator;
        }
    }
    return text;
}

// Linear mix of all four channels, alpha included: 0 gives `from`, 1 gives `to`, and a channel
// going from 0.2 to 0.6 at 0.25 gives 0.3. The amount is not clamped here.
QColor blend(const QColor& from, const QColor& to, double amount)
{
    const auto mix = [amount](float a, float b) {
        return float(a + (b - a) * amount);
    };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QColor withAccentOpacity(const HistoryRowStyle& style, double darkOpacity, double lightOpacity)
{
    return Colors::withOpacity(style.accentColor,
                               style.colorScheme == ColorScheme::dark ? darkOpacity : lightOpacity);
}

} // namespace

// Rectangles in the coordinates of the cell passed to geometry(). Parts the row does not have,
// such as the check box outside selection mode, stay null rectangles. The divider lies below the
// card, not in it.
struct ClipboardHistoryRow::Geometry
{
    QRect card;
    QRect checkBox;
    QRect thumbnail;
    QRect text;
    QRect copyButton;
    QRect detail;
    QRect divider;
};

// The item, style and state must be stored before layoutPreview() runs, because it and
// showsThumbnail() read them. A thumbnail takes 96 + 10 = 106 pixels from the text width, and the
// result is kept at 1 or more for very narrow rows.
ClipboardHistoryRow::ClipboardHistoryRow(const ClipboardItem& item, const HistoryRowStyle& style,
                                         const HistoryRowState& state, int width)
    : m_item(item), m_style(style), m_state(state), m_width(width)
{
    int previewWidth = textWidth(style, width);
    if (showsThumbnail()) {
        previewWidth -= thumbnailSize.width() + spacing;
    }
    layoutPreview(std::max(previewWidth, 1));
}

ClipboardHistoryRow::~ClipboardHistoryRow() = default;

QFont ClipboardHistoryRow::previewFont(const HistoryRowStyle& style)
{
    return SettingsFonts::monospaced(style.fontSize);
}

// Must subtract the same columns that geometry() places, or the lines would be broken for a
// different width than they are drawn in. In selection mode a row 600 wide leaves 600 - 20 - 34 =
// 546. Otherwise the copy button's slot and its spacing are taken off instead of the check box.
int ClipboardHistoryRow::textWidth(const HistoryRowStyle& style, int width)
{
    int textWidth = width - 2 * padding;
    if (style.isSelectionMode) {
        textWidth -= checkBoxSize + spacing;
    } else {
        textWidth -= copyButtonSlot().width() + textSpacing;
    }
    return std::max(textWidth, 1);
}

// The number of bullets is fixed, so the mask does not give away how long the hidden text is.
QString ClipboardHistoryRow::maskedText()
{
    return QString(24, QChar(0x2022)) + u'\n' +
           QCoreApplication::translate("ClipboardHistoryRow", "Sensitive item hidden");
}

// Builds the text layout and sets the elision flag and text height that geometry() and paint()
// rely on. At least one line is laid out, even when the style asks for zero.
void ClipboardHistoryRow::layoutPreview(qreal width)
{
    const int maxLines = std::max(m_style.previewLines, 1);
    const PreviewText preview = m_item.isSensitive ? PreviewText{maskedText(), false}
                                                   : PreviewText::cut(m_item.content, maxLines);
    m_shownText = preview.text;

    const QFont font = previewFont(m_style);
    const QFontMetricsF metrics(font);
    m_layout = std::make_unique<QTextLayout>(displayText(preview.text), font);
    // Ranges are computed on the original preview text but applied to the converted one, which
    // works only because displayText() keeps every character position. A sensitive item gets no
    // ranges, so a search match cannot show up on the mask.
    if (!m_item.isSensitive) {
        m_layout->setFormats(
            HighlightFormatter::formatRanges(preview.text, m_style.query, m_style.colorScheme));
    }
    QTextOption option;
    // Breaks between words where possible, and inside a word that is too long for a line, such as
    // a long path without spaces.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(metrics.horizontalAdvance(u' ') * tabWidthInSpaces);
    m_layout->setTextOption(option);
    // Keeps the layout data after endLayout(), which makes drawing faster at the cost of some
    // memory.
    m_layout->setCacheEnabled(true);

    const qsizetype textLength = m_layout->text().size();
    // Lays out at most maxLines lines, the last one `lastLineWidth` wide;
    // answers whether text is left over.
    const auto layOut = [&](qreal lastLineWidth) {
        m_layout->beginLayout();
        qreal y = 0;
        bool hasMore = false;
        for (int index = 0; index < maxLines; ++index) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(index + 1 == maxLines ? lastLineWidth : width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (index + 1 == maxLines) {
                // Only the last permitted line can leave text over. If createLine() runs out
                // earlier, everything fitted and the flag stays false.
                hasMore = line.textStart() + line.textLength() < textLength;
            }
        }
        m_layout->endLayout();
        m_textHeight = y;
        return hasMore;
    };

    // The preview may have been cut before layout, so the text can fit completely here and still
    // be incomplete. Either case calls for an ellipsis.
    m_isElided = layOut(width) || preview.isCut;
    // The second pass narrows the last permitted line by the width of the ellipsis, so that
    // paint() can append it without running past the text area. Its return value is not needed,
    // since elision is already decided.
    if (m_isElided) {
        layOut(std::max(width - metrics.horizontalAdvance(ellipsis), 1.0));
    }
}

// Uses the left, top and width of the cell but not its height. The text was broken for the
// constructor's width and is not laid out again, so the cell has to be that wide.
ClipboardHistoryRow::Geometry ClipboardHistoryRow::geometry(const QRect& cell) const
{
    Geometry g;
    int textLineHeight = m_style.isSelectionMode
                             ? int(std::ceil(m_textHeight))
                             : std::max(int(std::ceil(m_textHeight)), copyButtonSlot().height());
    if (showsThumbnail()) {
        textLineHeight = std::max(textLineHeight, thumbnailSize.height());
    }
    // With text 52 high and a detail line of 16, in selection mode without a thumbnail, the card
    // is 10 + 52 + 10 + 16 + 10 = 98 high.
    const int cardHeight = padding + textLineHeight + spacing + detailLineHeight() + padding;
    g.card = QRect(cell.left(), cell.top() + outerVerticalPadding, cell.width(), cardHeight);

    int left = g.card.left() + padding;
    const int right = g.card.left() + g.card.width() - padding;
    const int top = g.card.top() + padding;
    if (m_style.isSelectionMode) {
        g.checkBox = QRect(left, top + checkBoxTopPadding, checkBoxSize, checkBoxSize);
        left += checkBoxSize + spacing;
    }
    if (showsThumbnail()) {
        g.thumbnail = QRect(QPoint(left, top), thumbnailSize);
        left += thumbnailSize.width() + spacing;
    }
    int textRight = right;
    if (!m_style.isSelectionMode) {
        const QSize slot = copyButtonSlot();
        const QSize button = PillButton::sizeFor(showsCopied() ? copiedLabel() : copyLabel(),
                                                 copyButtonMinimumHeight);
        g.copyButton = QRect(right - button.width(), top, button.width(), slot.height());
        // The text ends at the reserved slot, not at the button, which is right-aligned and may be
        // narrower than the slot.
        textRight = right - slot.width() - textSpacing;
    }
    g.text = QRect(left, top, std::max(textRight - left, 1), int(std::ceil(m_textHeight)));
    // The detail line starts under the thumbnail rather than beside it, but stays clear of the
    // check box column.
    const int detailLeft =
        g.card.left() + padding + (m_style.isSelectionMode ? checkBoxSize + spacing : 0);
    g.detail =
        QRect(detailLeft, top + textLineHeight + spacing, right - detailLeft, detailLineHeight());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A card 98 high in a
    // cell at 0 spans 8 to 105, which puts the divider at 106 + 8 + 2 = 116.
    const int dividerTop = g.card.bottom() + 1 + outerVerticalPadding + dividerPadding;
    g.divider = QRect(cell.left(), dividerTop, cell.width(), dividerThickness);
    return g;
}

// An explicit level wins over the flag: with a level of 0.3 the result is 0.3 even if didCopy is
// set, so showsCopied() is false. Without a level the flag gives 1 or 0.
double ClipboardHistoryRow::copiedLevel() const
{
    return m_state.copiedLevel.value_or(m_state.didCopy ? 1.0 : 0.0);
}

bool ClipboardHistoryRow::showsCopied() const
{
    return copiedLevel() >= 0.5;
}

// A cell of height 0 is enough, as geometry() does not read it. For a divider at 116 the result is
// 117 + 2 = 119.
int ClipboardHistoryRow::height() const
{
    const Geometry g = geometry(QRect(0, 0, m_width, 0));
    return g.divider.bottom() + 1 + dividerPadding;
}

// Empty for a sensitive item, since layoutPreview() sets no formats for it.
QList<QTextLayout::FormatRange> ClipboardHistoryRow::highlights() const
{
    return m_layout->formats();
}

int ClipboardHistoryRow::lineCount() const
{
    return m_layout->lineCount();
}

QColor ClipboardHistoryRow::previewColor() const
{
    return m_item.isSensitive ? Colors::secondaryLabel(m_style.colorScheme) : m_style.textColor;
}

// Selection outranks the hover and keyboard highlights, so a selected row looks the same with or
// without them; the keyboard's row is then told apart by focusRing().
QColor ClipboardHistoryRow::background() const
{
    if (m_state.isSelected) {
        return withAccentOpacity(m_style, 0.24, 0.14);
    }
    // The keyboard's row is lit as a hovered one, so it shows in every theme.
    const double hover =
        m_state.isCurrent ? 1.0 : m_state.hoverLevel.value_or(m_state.isHovered ? 1.0 : 0.0);
    if (hover > 0.0) {
        return Colors::withOpacity(withAccentOpacity(m_style, 0.18, 0.10), hover);
    }
    return Qt::transparent;
}

QColor ClipboardHistoryRow::focusRing() const
{
    return m_state.isCurrent ? m_style.accentColor : QColor(Qt::transparent);
}

// The check box and copy button lie inside the card, so they are tested before it. The padding
// around the card and the divider count as outside.
ClipboardHistoryRow::Part ClipboardHistoryRow::partAt(const QRect& cell, const QPoint& point) const
{
    const Geometry g = geometry(cell);
    if (m_style.isSelectionMode && g.checkBox.contains(point)) {
        return Part::checkBox;
    }
    if (!m_style.isSelectionMode && g.copyButton.contains(point)) {
        return Part::copyButton;
    }
    return g.card.contains(point) ? Part::row : Part::outside;
}

QRect ClipboardHistoryRow::rectOf(const QRect& cell, Part part) const
{
    const Geometry g = geometry(cell);
    switch (part) {
    case Part::row:
        return g.card;
    case Part::checkBox:
        return m_style.isSelectionMode ? g.checkBox : QRect();
    case Part::copyButton:
        return m_style.isSelectionMode ? QRect() : g.copyButton;
    case Part::outside:
        break;
    }
    return {};
}

// The card's fill goes first so that everything else lies on top of it. The outer save and restore
// also cover the helpers, some of which change font and pen without putting them back.
void ClipboardHistoryRow::paint(QPainter& painter, const QRect& cell) const
{
    const Geometry g = geometry(cell);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor fill = background();
    if (fill.alpha() > 0) {
        QPainterPath card;
        card.addRoundedRect(QRectF(g.card), cornerRadius, cornerRadius);
        painter.fillPath(card, fill);
    }
    if (const QColor ring = focusRing(); ring.alpha() > 0) {
        // A stroke is centred on its path, so moving the path in by half of the 2 pixel pen keeps
        // the ring within the card. The radius shrinks by the same 1, from 10 to 9, to keep the
        // corners parallel.
        const qreal inset = focusRingWidth / 2.0;
        painter.setPen(QPen(ring, focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(g.card).adjusted(inset, inset, -inset, -inset),
                                cornerRadius - inset, cornerRadius - inset);
    }
    if (m_style.isSelectionMode) {
        paintCheckBox(painter, g.checkBox);
    }

    if (showsThumbnail()) {
        paintThumbnail(painter, g.thumbnail);
    }
    painter.setPen(previewColor());
    m_layout->draw(&painter, g.text.topLeft());
    if (m_isElided && m_layout->lineCount() > 0) {
        const QTextLine last = m_layout->lineAt(m_layout->lineCount() - 1);
        // The ellipsis is not part of the layout, so it needs the layout's font set on the painter
        // and is placed on the last line's baseline, right after its text.
        painter.setFont(m_layout->font());
        painter.drawText(QPointF(g.text.left() + last.x() + last.naturalTextWidth(),
                                 g.text.top() + last.y() + last.ascent()),
                         ellipsis);
    }

    if (!m_style.isSelectionMode) {
        const double copied = copiedLevel();
        const QColor green = Colors::toQColor(ThemePalette::systemGreen(m_style.colorScheme));
        // Label and symbol switch at once at level 0.5, while the colours move gradually from the
        // accent pair to white on green.
        PillButton::paint(painter, g.copyButton,
                          showsCopied() ? QStringLiteral("checkmark.circle.fill")
                                        : QStringLiteral("document.on.document"),
                          showsCopied() ? copiedLabel() : copyLabel(),
                          blend(m_style.accentColor, green, copied),
                          blend(m_style.accentForegroundColor, Qt::white, copied));
    }

    paintDetailLine(painter, g.detail);
    painter.fillRect(g.divider, Colors::withOpacity(m_style.textColor, 0.1));
    painter.restore();
}

void ClipboardHistoryRow::paintThumbnail(QPainter& painter, const QRect& rect) const
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect), thumbnailCornerRadius, thumbnailCornerRadius);
    // The tinted frame is painted before the picture is requested, so it remains as a placeholder
    // when there is no pixmap.
    painter.fillPath(frame, Colors::withOpacity(m_style.textColor, 0.06));
    const QPixmap pixmap =
        ThumbnailCache::shared().pixmap(m_item, rect.size(), painter.device()->devicePixelRatioF());
    if (pixmap.isNull()) {
        return;
    }
    // Size in logical pixels: a 128 by 128 pixmap at ratio 2 counts as 64 by 64 and is centred in
    // the 96 wide frame with 16 on either side. The clip rounds its corners and is undone by the
    // inner restore.
    const QSizeF shown = pixmap.deviceIndependentSize();
    painter.save();
    painter.setClipPath(frame);
    painter.drawPixmap(QPointF(rect.left() + (rect.width() - shown.width()) / 2.0,
                               rect.top() + (rect.height() - shown.height()) / 2.0),
                       pixmap);
    painter.restore();
}

void ClipboardHistoryRow::paintDetailLine(QPainter& painter, const QRect& rect) const
{
    const QColor secondary = Colors::secondaryLabel(m_style.colorScheme);
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(secondary);

    const QString timestamp = ClipboardFormatting::timestamp(m_item.createdAt);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, timestamp);
    if (!m_item.isSensitive) {
        return;
    }
    int x = rect.left() + metrics.horizontalAdvance(timestamp) + detailSpacing;
    const qreal scale = painter.device()->devicePixelRatioF();
    painter.drawPixmap(
        QPoint(x, rect.center().y() - detailSymbolSize / 2 + 1),
        Icons::pixmap(QStringLiteral("eye.slash"), secondary, detailSymbolSize, scale));
    x += detailSymbolSize + tagSymbolSpacing;
    painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, sensitiveLabel());
}

void ClipboardHistoryRow::paintCheckBox(QPainter& painter, const QRect& rect) const
{
    const QColor tint =
        m_state.isSelected ? m_style.accentColor : Colors::secondaryLabel(m_style.colorScheme);
    const QString symbol =
        m_state.isSelected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    // Centres the 20 pixel symbol in the 24 pixel box, 2 pixels in from each edge; the whole box,
    // not just the symbol, responds in partAt().
    const QPoint topLeft(rect.left() + (rect.width() - checkBoxSymbolSize) / 2,
                         rect.top() + (rect.height() - checkBoxSymbolSize) / 2);
    painter.drawPixmap(topLeft, Icons::pixmap(symbol, tint, checkBoxSymbolSize,
                                              painter.device()->devicePixelRatioF()));
}
