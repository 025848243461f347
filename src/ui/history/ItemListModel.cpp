// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/ItemListModel.h"

#include "core/ClipboardFormatting.h"
#include "ui/history/PreviewText.h"

namespace {

// Serves a flat list of clipboard items to Qt views and tells its owner when more are wanted. The
// owner passes lists in through setItems(), while a view reads them back through rowCount() and
// data(). The model loads nothing itself: fetchMore() and prefetch() only emit signals while the
// has-more flag is set, and the owner answers with a longer list.
constexpr int accessiblePreviewLines = 3;

// Whether `items` begins with the items of `start`, by id and in order.
bool beginsWith(const QList<ClipboardItem>& items, const QList<ClipboardItem>& start)
{
    return items.size() >= start.size() &&
           std::equal(start.cbegin(), start.cend(), items.cbegin(),
                      [](const ClipboardItem& a, const ClipboardItem& b) { return a.id == b.id; });
}

} // namespace

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

void ItemListModel::setItems(const QList<ClipboardItem>& items)
{
    // An empty model counts as the start of any list, so the first fill is an insertion. A shorter
    // or reordered list resets.
    if (!beginsWith(items, m_items)) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    const int kept = int(m_items.size());
    // The ids already match here, so a difference lies in some other value of the item.
    for (int row = 0; row < kept; ++row) {
        if (items.at(row) != m_items.at(row)) {
            m_items[row] = items.at(row);
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    if (items.size() > kept) {
        // Qt takes the last row inclusively: growing from 50 to 80 items announces rows 50 to 79.
        beginInsertRows({}, kept, int(items.size()) - 1);
        m_items.append(items.sliced(kept));
        endInsertRows();
    }
}

void ItemListModel::prefetch()
{
    if (m_hasMore) {
        Q_EMIT prefetchWanted();
    }
}

bool ItemListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_hasMore;
}

void ItemListModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        Q_EMIT moreWanted();
    }
}

int ItemListModel::rowOf(const QUuid& id) const
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&id](const ClipboardItem& item) { return item.id == id; });
    return found == m_items.cend() ? -1 : int(found - m_items.cbegin());
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return {};
    }
    const ClipboardItem& item = m_items.at(index.row());
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(item);
    case Qt::AccessibleTextRole:
        // The content of a sensitive item must not reach a screen reader.
        return item.isSensitive ? tr("Sensitive item hidden")
                                : PreviewText::cut(item.content, accessiblePreviewLines).text;
    case Qt::AccessibleDescriptionRole:
        return ClipboardFormatting::timestamp(item.createdAt);
    default:
        return {};
    }
}
