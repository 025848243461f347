// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DayListDelegate.h"

#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/history/DayListModel.h"
#include "ui/settings/SettingsFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// paint() and sizeHint() both build on these measures; a change to how one uses them has to be
// made in the other too, or the lines no longer fit the row.
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 7;
constexpr int lineSpacing = 3;
constexpr int rowGap = 2;
constexpr qreal cornerRadius = 8.0;
constexpr int markerWidth = 3;
constexpr qreal focusRingWidth = 2.0;

QFont labelFont()
{
    return SettingsFonts::font(15, QFont::Medium);
}

QFont countFont()
{
    return SettingsFonts::caption();
}

} // namespace

DayListDelegate::DayListDelegate(AppSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings)
{
}

void DayListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const ColorScheme scheme = Colors::colorScheme(option.palette);
    const bool isSelected = option.state.testFlag(QStyle::State_Selected);
    const bool isHovered = option.state.testFlag(QStyle::State_MouseOver);
    // Half the gap is taken off at the top and half at the bottom: 1 pixel each, which leaves 2
    // between neighbouring rows. An odd gap would lose a pixel to the integer division.
    const QRect cell = option.rect.adjusted(0, rowGap / 2, 0, -rowGap / 2);

    // Paired with restore() at the end, because the view goes on to paint other rows with the same
    // painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isSelected || isHovered) {
        const QColor text = option.palette.color(QPalette::Text);
        // A row both selected and hovered gets the stronger selection fill, so hovering does not
        // change it.
        const QColor fill = Colors::withOpacity(text, isSelected ? 0.10 : 0.05);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(cell), cornerRadius, cornerRadius);
        painter->fillPath(shape, fill);
    }
    const QColor accent = Colors::accent(m_settings.accentColorChoice(), scheme);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // The day the arrow keys move from, while the list has the focus.
        const qreal inset = focusRingWidth / 2.0;
        // A pen is centred on its path, so the ring is drawn half its width further in: 2.0 wide
        // gives an inset of 1.0 and a radius of 7 instead of 8, and its outer edge meets the edge
        // of the cell.
        painter->setPen(QPen(accent, focusRingWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(cell).adjusted(inset, inset, -inset, -inset),
                                 cornerRadius - inset, cornerRadius - inset);
    }
    if (isSelected) {
        // The accent marks the chosen day without tinting its text.
        const QRectF marker(cell.left() + 3, cell.top() + verticalPadding, markerWidth,
                            cell.height() - 2 * verticalPadding);
        QPainterPath shape;
        // Half the width as radius, here 1.5, rounds both ends of the marker fully.
        shape.addRoundedRect(marker, markerWidth / 2.0, markerWidth / 2.0);
        painter->fillPath(shape, accent);
    }

    // The text starts 12 pixels in, while the marker covers pixels 3 to 6, so the two never touch
    // and the text does not shift on selection.
    const QRect content =
        cell.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFont label = labelFont();
    const QFontMetrics labelMetrics(label);
    painter->setFont(label);
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect labelRect(content.left(), content.top(), content.width(), labelMetrics.height());
    painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                      labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                              Qt::ElideRight, content.width()));

    const QFont count = countFont();
    painter->setFont(count);
    painter->setPen(Colors::secondaryLabel(scheme));
    // QRect::bottom() is the last row inside the rectangle, hence the 1. A label from 8 with
    // height 20 has its bottom at 27, and the count starts at 31, 3 pixels below it.
    const QRect countRect(content.left(), labelRect.bottom() + 1 + lineSpacing, content.width(),
                          QFontMetrics(count).height());
    painter->drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(DayListModel::CountLabelRole).toString());
    painter->restore();
}

// Adds up what paint() takes away. With fonts 20 and 15 high this gives 2 + 14 + 20 + 3 + 15 = 54;
// less the gap and the padding, 38 remain for the two lines and the space between them.
QSize DayListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int height = rowGap + 2 * verticalPadding + QFontMetrics(labelFont()).height() +
                       lineSpacing + QFontMetrics(countFont()).height();
    return {option.rect.width(), height};
}
