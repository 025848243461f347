#include "ui/history/DayListDelegate.h"

#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/history/DayListModel.h"
#include "ui/settings/SettingsFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 7;
constexpr int lineSpacing = 3;
constexpr int rowGap = 2;
constexpr qreal cornerRadius = 8.0;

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
    const QRect cell = option.rect.adjusted(0, rowGap / 2, 0, -rowGap / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isSelected || isHovered) {
        const QColor accent = Colors::accent(m_settings.accentColorChoice(), scheme);
        const QColor fill =
            isSelected ? Colors::withOpacity(accent, scheme == ColorScheme::dark ? 0.32 : 0.22)
                       : Colors::withOpacity(option.palette.color(QPalette::Text), 0.06);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(cell), cornerRadius, cornerRadius);
        painter->fillPath(shape, fill);
    }

    const QRect content = cell.adjusted(horizontalPadding, verticalPadding, -horizontalPadding,
                                        -verticalPadding);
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
    const QRect countRect(content.left(), labelRect.bottom() + 1 + lineSpacing, content.width(),
                          QFontMetrics(count).height());
    painter->drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(DayListModel::CountLabelRole).toString());
    painter->restore();
}

QSize DayListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int height = rowGap + 2 * verticalPadding + QFontMetrics(labelFont()).height() +
                       lineSpacing + QFontMetrics(countFont()).height();
    return {option.rect.width(), height};
}
