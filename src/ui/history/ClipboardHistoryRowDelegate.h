// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/RowHeightEstimate.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>
#include <functional>
#include <optional>

class QAbstractItemView;

// Paints the item list's rows as ClipboardHistoryRow and answers which part
// of a row a point falls on. Rows are built only when painted or measured: a
// row's size is an estimate until the list measures it, which it does for the
// rows it shows. Heights are kept until the style or the width changes.
class ClipboardHistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using StateProvider = std::function<HistoryRowState(const ClipboardItem&)>;

    ClipboardHistoryRowDelegate(QAbstractItemView& view, StateProvider state);

    // Answers whether the rows need a new layout.
    bool setRowStyle(const HistoryRowStyle& style);
    const HistoryRowStyle& rowStyle() const { return m_style; }

    ClipboardHistoryRow::Part partAt(const QModelIndex& index, const QPoint& point) const;
    // In the view's viewport coordinates.
    QRect rectOf(const QModelIndex& index, ClipboardHistoryRow::Part part) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Lays the row out for its real height; answers whether that differs
    // from the height sizeHint() gave it last.
    bool measure(const QModelIndex& index);

private:
    struct KnownHeight
    {
        bool isSensitive = false;
        qsizetype contentSize = 0;
        int width = 0;
        int height = 0;
        bool isMeasured = false;

        bool fits(const ClipboardItem& item, int width) const;
    };

    int rowWidth() const;
    const RowHeightEstimate& estimate(int width) const;

    QAbstractItemView& m_view;
    StateProvider m_state;
    HistoryRowStyle m_style;
    mutable QHash<QUuid, KnownHeight> m_heights;
    mutable std::optional<RowHeightEstimate> m_estimate;
};
