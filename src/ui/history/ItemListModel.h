// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QAbstractListModel>
#include <QList>

// The items of the selected day, newest first. Only the rows on screen are
// ever painted; the model holds values, never widgets.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        ItemRole = Qt::UserRole + 1, // ClipboardItem
    };

    explicit ItemListModel(QObject* parent = nullptr);

    // The same items in the same order only update the rows whose values
    // changed (a mask keeps the scroll position), and items added after them
    // are inserted (the rest of a day read in two steps); any other list resets.
    void setItems(const QList<ClipboardItem>& items);
    // Whether more items follow the last one: fetchMore() asks for them at
    // once, prefetch() for a part of the work of getting them.
    void setHasMore(bool hasMore) { m_hasMore = hasMore; }
    void prefetch();

    const QList<ClipboardItem>& items() const { return m_items; }
    const ClipboardItem& itemAt(int row) const { return m_items.at(row); }
    // -1 when the item is not listed.
    int rowOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The owner is to hand the items that follow to setItems().
    void moreWanted();
    void prefetchWanted();

private:
    QList<ClipboardItem> m_items;
    bool m_hasMore = false;
};
