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
    // changed (a mask keeps the scroll position); any other list resets.
    void setItems(const QList<ClipboardItem>& items);

    const QList<ClipboardItem>& items() const { return m_items; }
    const ClipboardItem& itemAt(int row) const { return m_items.at(row); }
    // -1 when the item is not listed.
    int rowOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ClipboardItem> m_items;
};
