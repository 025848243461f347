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
    // The cast is unchecked: the index must be valid and belong directly to an ItemListModel,
    // since a proxy model in between would make this undefined behaviour. partAt() and rectOf()
    // test the index first; paint(), sizeHint() and measure() rely on the caller.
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
    // An equal style keeps the heights already known, so setting the style again without a change
    // costs no new layout.
    if (style == m_style) {
        return false;
    }
    m_style = style;
    // The kept heights and the estimate were worked out with the old style, and neither records
    // which one, so both have to go here.
    m_heights.clear();
    m_estimate.reset();
    return true;
}

// Lays the row out again at the width its cell has now and asks it about the point, which has to
// be in viewport coordinates because visualRect() is. An invalid index counts as outside.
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
    const auto known = m_heights.constFind(item.id);
    // Entries are found by item id, not by row, so a height survives items being added above it.
    // fits() turns down one taken at another width or for changed content.
    if (known != m_heights.constEnd() && known->fits(item, width)) {
        return {width, known->height};
    }
    const int height = estimate(width).heightOf(item);
    // Stored as not measured, so that measure() still lays the row out even though an entry that
    // fits exists.
    m_heights.insert(item.id, {item.isSensitive, item.content.size(), width, height, false});
    return {width, height};
}

// Replaces an estimate with the laid-out height. With 60 estimated and 72 laid out it stores 72
// and answers true; the next call finds a measured entry and answers false at once. Without a
// fitting entry the answer is true, as there is nothing to compare with.
bool ClipboardHistoryRowDelegate::measure(const QModelIndex& index)
{
    const ClipboardItem& item = itemAt(index);
    const int width = rowWidth();
    const auto known = m_heights.constFind(item.id);
    const bool isKnown = known != m_heights.constEnd() && known->fits(item, width);
    if (isKnown && known->isMeasured) {
        return false;
    }
    const int height = ClipboardHistoryRow(item, m_style, {}, width).height();
    const bool changed = !isKnown || known->height != height;
    m_heights.insert(item.id, {item.isSensitive, item.content.size(), width, height, true});
    return changed;
}

bool ClipboardHistoryRowDelegate::KnownHeight::fits(const ClipboardItem& item, int forWidth) const
{
    return width == forWidth && isSensitive == item.isSensitive &&
           contentSize == item.content.size();
}

const RowHeightEstimate& ClipboardHistoryRowDelegate::estimate(int width) const
{
    // One estimate serves all rows of the same width. Only the width is compared here, which is
    // why setRowStyle() has to reset it.
    if (!m_estimate || m_estimate->width() != width) {
        m_estimate.emplace(m_style, width);
    }
    return *m_estimate;
}

int ClipboardHistoryRowDelegate::rowWidth() const
{
    // At least 1, so a viewport without any width yet never leads to a layout of zero width.
    return std::max(m_view.viewport()->width(), 1);
}
