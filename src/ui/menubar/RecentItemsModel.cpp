// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/RecentItemsModel.h"

#include "core/ClipboardFormatting.h"
#include "core/SearchRule.h"

// Keeps two lists: the items as given and the copy narrowed by the search, which is what the rows
// show. Changing the items, the matcher or the search text runs refilter(), which rebuilds the
// second list inside a model reset. The matcher is replaceable and starts as the shared rule
// applied to an item's content.
RecentItemsModel::RecentItemsModel(QObject* parent)
    : QAbstractListModel(parent), m_matches([](const ClipboardItem& item, const QString& query) {
          return SearchRule::matches(item.content, query);
      })
{
}

void RecentItemsModel::setMatcher(Matcher matches)
{
    // An empty function must not be passed: the next search that has items to test would call it
    // and throw.
    m_matches = std::move(matches);
    refilter();
}

void RecentItemsModel::setRecentItems(QList<ClipboardItem> items)
{
    m_recent = std::move(items);
    refilter();
}

void RecentItemsModel::setSearchText(const QString& searchText)
{
    if (searchText == m_searchText) {
        return;
    }
    m_searchText = searchText;
    refilter();
}

QString RecentItemsModel::countLine() const
{
    if (!m_searchText.isEmpty()) {
        return tr("Searching %1 matches").arg(m_filtered.size());
    }
    return tr("%1 recent items").arg(m_recent.size());
}

int RecentItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_filtered.size());
}

QVariant RecentItemsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // The index check above keeps this row in range, as rowCount() is the size of the same list.
    const ClipboardItem& item = m_filtered.at(index.row());
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(item);
    case Qt::AccessibleTextRole:
        return item.isSensitive ? tr("Sensitive item hidden") : item.content.left(200);
    case Qt::AccessibleDescriptionRole:
        return ClipboardFormatting::menuBarTime(item.createdAt);
    default:
        return {};
    }
}

void RecentItemsModel::refilter()
{
    // The rows may change only between the begin and end calls; views drop their indexes on the
    // reset.
    beginResetModel();
    const QString query = SearchRule::normalizedQuery(m_searchText);
    // Text that normalizes to nothing filters nothing, and matches keep the order of the full
    // list.
    if (query.isEmpty()) {
        m_filtered = m_recent;
    } else {
        m_filtered.clear();
        for (const ClipboardItem& item : std::as_const(m_recent)) {
            if (m_matches(item, query)) {
                m_filtered.append(item);
            }
        }
    }
    endResetModel();
}
