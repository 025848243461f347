// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/ClipboardHistoryRowDelegate.h"

#include "ui/history/ItemListModel.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

// The list's own model, read without a copy through a QVariant: the height of
// every row of the day is asked for whenever the list lays out again, as after
// each copy while the window is shown.
const ClipboardItem& itemAt(const QModelIndex& index)
{
    return static_cast<const ItemListModel*>(index.model())->itemAt(index.row());
}

} // namespace

ClipboardHistoryRowDelegate::ClipboardHistoryRowDelegate(QAbstractItemView& view,
                                                         StateProvider state)
    : QStyledItemDelegate(&view), m_view(view), m_state(std::move(state))
{
}

bool ClipboardHistoryRowDelegate::setRowStyle(const HistoryRowStyle& style)
{
    if (style == m_style) {
        return false;
    }
    m_style = style;
    m_heights.clear();
    return true;
}

ClipboardHistoryRow::Part ClipboardHistoryRowDelegate::partAt(const QModelIndex& index,
                                                              const QPoint& point) const
{
    if (!index.isValid()) {
        return ClipboardHistoryRow::Part::outside;
    }
    const ClipboardItem& item = itemAt(index);
    const QRect cell = m_view.visualRect(index);
    const ClipboardHistoryRow row(item, m_style, m_state(item), cell.width());
    return row.partAt(cell, point);
}

QRect ClipboardHistoryRowDelegate::rectOf(const QModelIndex& index,
                                          ClipboardHistoryRow::Part part) const
{
    if (!index.isValid()) {
        return {};
    }
    const ClipboardItem& item = itemAt(index);
    const QRect cell = m_view.visualRect(index);
    return ClipboardHistoryRow(item, m_style, m_state(item), cell.width()).rectOf(cell, part);
}

void ClipboardHistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const ClipboardItem& item = itemAt(index);
    const ClipboardHistoryRow row(item, m_style, m_state(item), option.rect.width());
    row.paint(*painter, option.rect);
}

QSize ClipboardHistoryRowDelegate::sizeHint(const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const ClipboardItem& item = itemAt(index);
    const int width = rowWidth();
    const auto measured = m_heights.constFind(item.id);
    if (measured != m_heights.constEnd() && measured->width == width &&
        measured->isSensitive == item.isSensitive && measured->contentSize == item.content.size()) {
        return {width, measured->height};
    }
    const int height = ClipboardHistoryRow(item, m_style, {}, width).height();
    m_heights.insert(item.id, {item.isSensitive, item.content.size(), width, height});
    return {width, height};
}

int ClipboardHistoryRowDelegate::rowWidth() const
{
    return std::max(m_view.viewport()->width(), 1);
}
