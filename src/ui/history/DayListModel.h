// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryChange.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>

class ClipboardStore;

// The days of the sidebar. Each row's count is the day's total in the store,
// whatever the search; it is read when the row is first shown and then
// follows the store's changes by the items they added and removed, so a copy
// while the window shows costs no count.
class DayListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        DayRole = Qt::UserRole + 1, // QDateTime: local midnight of the day
        CountLabelRole,             // QString: "7 items"
    };

    explicit DayListModel(ClipboardStore& store, QObject* parent = nullptr);

    // Resets the rows only when the list differs from the one shown.
    void setDays(const QList<QDateTime>& days);
    // Moves the counts read so far by what the change added and removed; a
    // change the store cannot describe makes the shown rows read theirs again.
    void follow(const HistoryChange& change);

    const QList<QDateTime>& days() const { return m_days; }
    // -1 when the day is not listed.
    int rowOf(const QDateTime& day) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ClipboardStore& m_store;
    QList<QDateTime> m_days;
    mutable QHash<int, QString> m_labels;
    mutable QHash<int, qint64> m_counts;
};
