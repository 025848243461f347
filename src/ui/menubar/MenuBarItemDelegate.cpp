// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarItemDelegate.h"

#include "core/ClipboardFormatting.h"
#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/common/HighlightFormatter.h"
#include "ui/common/Icons.h"
#include "ui/common/ThumbnailCache.h"
#include "ui/menubar/LineBreaks.h"
#include "ui/menubar/MenuBarFonts.h"
#include "ui/menubar/PopoverKeyCommand.h"
#include "ui/menubar/RecentItemsModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {

// Draws the rows of the recent-items list and computes their height. paint() reads the item
// straight from the model by row number, then works from back to front: highlight, thumbnail, text
// line, time line, number hint, divider. The text is first cut at a line break by textLine(), then
// fitted to the pixel width by drawCutLine(). The highlight depends on two remembered item ids and
// one shared animation, whose steps go out as repaintNeeded for the owner to repaint the list.
constexpr int textPixelSize = 12;
constexpr int dividerInset = 4;
constexpr double hoverCornerRadius = 8.0;
constexpr int metaSpacing = 6;
// Quieter than the capture time: a hint for those who look for it.
constexpr double numberHintOpacity = 0.7;
// Far more than a row can show; the rest of a long item is never laid out.
constexpr qsizetype maxLineLength = 300;
const QChar ellipsis(0x2026);
constexpr qreal unboundedWidth = 1e6;
// A picture's thumbnail fills the row's height beside the caption; wide
// pictures may take up to this many times the height.
constexpr double thumbnailAspectLimit = 1.5;
constexpr int thumbnailSpacing = 8;
constexpr qreal thumbnailCornerRadius = 4.0;

// Limits highlight ranges to the first `length` characters of a shortened line. The ranges must
// come sorted by start, because the loop stops at the first one past the cut. With length 5, a
// range at 3 of length 4 becomes length 2, and a range at 5 is dropped.
QList<QTextLayout::FormatRange> clipped(const QList<QTextLayout::FormatRange>& ranges,
                                        qsizetype length)
{
    QList<QTextLayout::FormatRange> result;
    for (QTextLayout::FormatRange range : ranges) {
        if (range.start >= length) {
            break;
        }
        range.length = std::min<int>(range.length, static_cast<int>(length) - range.start);
        result.append(range);
    }
    return result;
}

// One line of text at its natural width; nothing is wrapped.
class SingleLine
{
public:
    SingleLine(const QString& text, const QFont& font,
               const QList<QTextLayout::FormatRange>& formats)
        : m_layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.setFormats(formats);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        // A width no row reaches, so that the natural width can be measured and compared with the
        // room there is.
        m_line.setLineWidth(unboundedWidth);
        m_layout.endLayout();
    }

    qreal width() const { return m_line.naturalTextWidth(); }
    void draw(QPainter& painter, const QPointF& topLeft) const { m_layout.draw(&painter, topLeft); }

private:
    // The line is a handle into this layout, so the two must stay together in one object.
    QTextLayout m_layout;
    QTextLine m_line;
};

// Draws `line` with its highlights in `width`, ending in an ellipsis when it
// does not fit or when more of the item follows it.
void drawCutLine(QPainter& painter, const QPointF& topLeft, qreal width,
                 const MenuBarItemDelegate::TextLine& line,
                 const QList<QTextLayout::FormatRange>& formats, const QFont& font)
{
    const QString& text = line.text;
    // The ellipsis is part of the measured text: a short first line with more of the item after it
    // shows one even when there is room to spare.
    const QString whole = line.continues ? text + ellipsis : text;
    SingleLine full(whole, font, formats);
    if (full.width() <= width) {
        full.draw(painter, topLeft);
        return;
    }
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    // The plain metrics give a first guess. An elided result ends in an ellipsis that is not
    // counted; without one the text itself fits, and the overflow came from bold stretches or from
    // the added ellipsis, so the search starts at the full length.
    qsizetype keep = elided.endsWith(ellipsis) ? elided.size() - 1 : text.size();
    // Highlighted (bold) stretches are wider than the metrics guess: shorten
    // until the line really fits.
    while (true) {
        keep = std::min(keep, text.size());
        // Cutting between the two halves of a surrogate pair would leave a broken character before
        // the ellipsis, so the first half goes too.
        if (keep > 0 && text.at(keep - 1).isHighSurrogate()) {
            --keep;
        }
        SingleLine cut(text.left(keep) + ellipsis, font, clipped(formats, keep));
        // Reaching zero ends the loop even in a row too narrow for the ellipsis alone, which is
        // then drawn regardless.
        if (cut.width() <= width || keep == 0) {
            cut.draw(painter, topLeft);
            return;
        }
        --keep;
    }
}

} // namespace

MenuBarItemDelegate::MenuBarItemDelegate(AppSettings& settings, const RecentItemsModel& model,
                                         QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings), m_model(model)
{
    m_hoverAnimation.setStartValue(0.0);
    m_hoverAnimation.setEndValue(1.0);
    m_hoverAnimation.setDuration(hoverFadeMs);
    m_hoverAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            &MenuBarItemDelegate::repaintNeeded);
}

// Starts the fade from the old row to the new one. Items are known by id, not row, so the
// highlight stays with its item when the list shifts. Just one outgoing row is remembered: going
// from A to B to C within the fade time drops A at once and fades B out from full strength.
void MenuBarItemDelegate::setCurrentItem(const std::optional<QUuid>& id)
{
    if (id == m_current) {
        return;
    }
    m_fading = m_current;
    m_current = id;
    m_hoverAnimation.stop();
    m_hoverAnimation.start();
    Q_EMIT repaintNeeded();
}

double MenuBarItemDelegate::highlightAmount(const QUuid& id) const
{
    // A finished animation counts as progress 1, which gives the outgoing row 0, so m_fading need
    // not be cleared. At progress 0.25 the new row has a quarter of the highlight and the old one
    // three quarters.
    const double progress = m_hoverAnimation.state() == QAbstractAnimation::Running
                                ? m_hoverAnimation.currentValue().toDouble()
                                : 1.0;
    if (m_current == id) {
        return progress;
    }
    if (m_fading == id) {
        return 1.0 - progress;
    }
    return 0.0;
}

MenuBarItemDelegate::TextLine MenuBarItemDelegate::textLine(const ClipboardItem& item)
{
    // The mask has a fixed length and takes nothing from the content, so it does not give away how
    // long the item is.
    if (item.isSensitive) {
        return {QString(16, QChar(0x2022)) + QStringLiteral("  ") + tr("Sensitive item hidden"),
                false};
    }
    const QString& content = item.content;
    const qsizetype limit = std::min(content.size(), maxLineLength);
    qsizetype end = 0;
    while (end < limit && !LineBreaks::isLineBreak(content.at(end))) {
        ++end;
    }
    // "abc", a line break and "def" give "abc" with continues set. A first line longer than the
    // limit also has it set, since the scan stops before the end of the content.
    return {content.left(end), end < content.size()};
}

void MenuBarItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const ClipboardItem& item = m_model.itemAt(index.row());
    const ColorScheme scheme = Colors::colorScheme(option.palette);
    const QColor secondary = Colors::secondaryLabel(scheme);
    // The bottom pixel row is kept free of the highlight, for the divider.
    const QRectF rowRect = QRectF(option.rect).adjusted(0, 0, 0, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (const double highlight = highlightAmount(item.id); highlight > 0.0) {
        // Strong enough to find the keyboard's row at a glance, also with the
        // neutral accent and on the light aurora backgrounds.
        const double opacity = scheme == ColorScheme::dark ? 0.24 : 0.18;
        painter->setPen(Qt::NoPen);
        painter->setBrush(Colors::withOpacity(
            Colors::accent(m_settings.accentColorChoice(), scheme), opacity * highlight));
        painter->drawRoundedRect(rowRect, hoverCornerRadius, hoverCornerRadius);
    }

    QRectF content = rowRect.adjusted(padding, padding, -padding, -padding);
    // A sensitive picture gets no thumbnail and keeps the full width for its mask.
    if (item.isImage() && !item.isSensitive) {
        const QRectF slot = thumbnailSlot(content);
        paintThumbnail(*painter, slot, item, option.palette.color(QPalette::Text));
        content.setLeft(slot.right() + thumbnailSpacing);
    }
    const QFont textFont = MenuBarFonts::monospaced(textPixelSize);
    const TextLine line = textLine(item);
    // The mask is not the item's own text, so search matches are not looked for in it.
    const QList<QTextLayout::FormatRange> highlights =
        item.isSensitive
            ? QList<QTextLayout::FormatRange>()
            : HighlightFormatter::formatRanges(line.text, m_model.searchText(), scheme);
    painter->setPen(item.isSensitive ? secondary : option.palette.color(QPalette::Text));
    drawCutLine(*painter, content.topLeft(), content.width(), line, highlights, textFont);

    // The time line takes the height left under the text. This agrees with sizeHint(), which adds
    // up the same fonts, padding and spacing; a change to one needs the other.
    const qreal metaTop = content.top() + QFontMetricsF(textFont).height() + lineSpacing;
    const QRectF metaLine(content.left(), metaTop, content.width(), content.bottom() - metaTop);
    paintMetaLine(*painter, metaLine, item, secondary);
    // Rows count from 0 and the hints from 1, so the top row reads Alt+1.
    if (index.row() < PopoverKeyCommand::quickChoiceCount) {
        paintNumberHint(*painter, metaLine, index.row() + 1, secondary);
    }

    QColor divider = option.palette.color(QPalette::Text);
    divider.setAlphaF(0.1f);
    // Without antialiasing the line stays one crisp pixel instead of being spread over two.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(divider);
    painter->drawLine(option.rect.left() + dividerInset, option.rect.bottom(),
                      option.rect.right() - dividerInset, option.rect.bottom());
    painter->restore();
}

QRectF MenuBarItemDelegate::thumbnailSlot(const QRectF& content)
{
    // A content height of 30 gives a slot 45 wide. The slot depends on the height alone, so
    // captions of different pictures line up.
    return {content.left(), content.top(), std::round(content.height() * thumbnailAspectLimit),
            content.height()};
}

void MenuBarItemDelegate::paintThumbnail(QPainter& painter, const QRectF& slot,
                                         const ClipboardItem& item, const QColor& text)
{
    const QPixmap pixmap = ThumbnailCache::shared().pixmap(item, slot.size().toSize(),
                                                           painter.device()->devicePixelRatioF());
    QPainterPath frame;
    frame.addRoundedRect(slot, thumbnailCornerRadius, thumbnailCornerRadius);
    // The tinted frame is drawn before the null check, so a row without a thumbnail shows an empty
    // slot.
    painter.fillPath(frame, Colors::withOpacity(text, 0.06));
    if (pixmap.isNull()) {
        return;
    }
    const QSizeF shown = pixmap.deviceIndependentSize();
    // Centres a picture smaller than the slot: one 30 wide in a slot of 45 starts 7.5 from the
    // left.
    const QPointF topLeft(slot.left() + (slot.width() - shown.width()) / 2.0,
                          slot.top() + (slot.height() - shown.height()) / 2.0);
    // Confines the rounded clip to the thumbnail; the caption and time are painted next with the
    // same painter.
    painter.save();
    painter.setClipPath(frame);
    painter.drawPixmap(topLeft, pixmap);
    painter.restore();
}

void MenuBarItemDelegate::paintMetaLine(QPainter& painter, const QRectF& rect,
                                        const ClipboardItem& item, const QColor& secondary) const
{
    const QFont font = MenuBarFonts::caption2();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(secondary);
    const QString time = ClipboardFormatting::menuBarTime(item.createdAt);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, time);
    if (!item.isSensitive) {
        return;
    }
    const int iconSize = qRound(metrics.height() * 0.85);
    // The icon and tag follow the measured width of the time text, so they move with its length.
    qreal x = rect.left() + metrics.horizontalAdvance(time) + metaSpacing;
    const QPixmap icon = Icons::pixmap(QStringLiteral("eye.slash"), secondary, iconSize,
                                       painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPointF(x, rect.center().y() - iconSize / 2.0), icon);
    x += iconSize + 3;
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Sensitive"));
}

void MenuBarItemDelegate::paintNumberHint(QPainter& painter, const QRectF& rect, int number,
                                          const QColor& secondary)
{
    const QFont font = MenuBarFonts::caption2();
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Alt+%1").arg(number);
    const qreal width = metrics.horizontalAdvance(text);
    painter.setFont(font);
    painter.setPen(Colors::withOpacity(secondary, numberHintOpacity));
    // The hint shares the time's rectangle but is measured and set against the right edge, so the
    // two do not need to know each other's width.
    painter.drawText(QRectF(rect.right() - width, rect.top(), width, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
}

QSize MenuBarItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const qreal textHeight = QFontMetricsF(MenuBarFonts::monospaced(textPixelSize)).height();
    const qreal metaHeight = QFontMetricsF(MenuBarFonts::caption2()).height();
    // The last 1 is the divider's pixel row, which paint() takes off again. With a text height of
    // 15 and a time line of 13, this is 16 + 15 + 4 + 13 + 1 = 49. Rounding up keeps fractional
    // font heights from being cut.
    const int height = qCeil(2 * padding + textHeight + lineSpacing + metaHeight) + 1;
    return {option.rect.width(), height};
}
