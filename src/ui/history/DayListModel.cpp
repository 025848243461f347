// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DayListModel.h"

#include "core/ClipboardStore.h"
#include "ui/history/HistoryLabels.h"

// Supplies the sidebar with its days, each with a label and an item count that data() works out
// when first asked and then keeps by row number. Since rows are the keys, setDays() has to empty
// both caches together with replacing the list. follow() adjusts only counts already read; the
// others are read from the store when they are wanted. The store is held by reference and must
// outlive the model.
DayListModel::DayListModel(ClipboardStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
}

void DayListModel::setDays(const QList<QDateTime>& days)
{
    // A reset makes views drop their current row and selection, so an equal list is left alone.
    if (days == m_days) {
        return;
    }
    beginResetModel();
    m_days = days;
    m_labels.clear();
    m_counts.clear();
    endResetModel();
}

void DayListModel::follow(const HistoryChange& change)
{
    if (change.needsFullReload) {
        m_counts.clear();
        // Emptying the cache is enough, as views ask data() again for the rows announced. Without
        // days there is no last row to name.
        if (!m_days.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(m_days.size()) - 1), {CountLabelRole});
        }
        return;
    }
    // A set, so that a row is announced once however many items moved: one added and one removed
    // on a day take its count from 7 to 8 and back, with one signal.
    QSet<int> changedRows;
    const auto move = [&](double createdAt, int by) {
        const int row = rowOf(HistoryChange::dayOf(createdAt));
        // A day not listed gives row -1, which is never a key, so its items are passed over. So is
        // a listed day without a count yet: data() will read a total that already includes the
        // change.
        if (const auto count = m_counts.find(row); count != m_counts.end()) {
            *count += by;
            changedRows.insert(row);
        }
    };
    for (const ClipboardItem& item : change.added) {
        move(item.createdAt, 1);
    }
    for (const double createdAt : change.removed) {
        move(createdAt, -1);
    }
    for (const int row : std::as_const(changedRows)) {
        Q_EMIT dataChanged(index(row), index(row), {CountLabelRole});
    }
}

int DayListModel::rowOf(const QDateTime& day) const
{
    return int(m_days.indexOf(day));
}

int DayListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_days.size()) {
        return {};
    }
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        auto label = m_labels.constFind(row);
        if (label == m_labels.constEnd()) {
            label = m_labels.insert(row, HistoryLabels::dayLabel(m_days.at(row)));
        }
        return *label;
    }
    case DayRole:
        return m_days.at(row);
    case CountLabelRole: {
        auto count = m_counts.constFind(row);
        if (count == m_counts.constEnd()) {
            count = m_counts.insert(row, m_store.itemCount(m_days.at(row)));
        }
        return HistoryLabels::countLabel(*count);
    }
    default:
        return {};
    }
}
