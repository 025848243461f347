// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "ui/history/ClipboardHistoryRow.h"

#include <QListView>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

class ClipboardHistoryRowDelegate;
class RowTransitions;
class ItemListModel;
class QMenu;

// The item list of the selected day. It keeps what belongs to the rows on
// screen (hover, the "Copied" confirmation per item) and turns pointer input
// into the row's requests: a click on the copy button copies, a double click
// opens outside selection mode, a click toggles the selection in it (once the
// double-click interval has passed, so a double click is one event), and the
// secondary click offers the context menu. From the keyboard, Up and Down move
// the current row, which is drawn while the list has the focus and which
// HistoryKeyboard's row keys act on.
//
// Rows off screen are laid out with estimated heights; the rows on screen are
// measured whenever the list lays out or scrolls, and when that changes their
// heights the list lays out again around a row that keeps its place: the row
// scrolled to, else the last row when the list is scrolled to its end, else
// the top row.
//
// A model with more rows to fetch is asked to prefetch them once the list has
// been drawn (RowPrefetcher), and for all of them at once when the keyboard
// moves to the end (or, as any list view does, when the list is scrolled to
// its end).
class HistoryItemListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int copiedConfirmationMs = 1200;

    // Runs `task` once after `delayMs`; tests replace it to step time by hand.
    using Scheduler = std::function<void(int delayMs, std::function<void()> task)>;

    explicit HistoryItemListView(ItemListModel& model, QWidget* parent = nullptr);

    void setRowStyle(const HistoryRowStyle& style);
    const HistoryRowStyle& rowStyle() const;
    void setSelectedItemIDs(const QSet<QUuid>& ids);
    void setScheduler(Scheduler scheduler);

    bool isShowingCopied(const QUuid& id) const { return m_copiedIds.contains(id); }
    std::optional<QUuid> hoveredItemID() const { return m_hoveredId; }
    HistoryRowState rowState(const ClipboardItem& item) const;
    // The keyboard's row, if any.
    std::optional<ClipboardItem> currentItem() const;
    // The centre of a part of the row at `row`, in viewport coordinates;
    // nothing when the row is not on screen or has no such part.
    std::optional<QPoint> pointOf(int row, ClipboardHistoryRow::Part part) const;
    // The tooltip at a point of the viewport: the copy button's label.
    QString toolTipAt(const QPoint& point) const;
    // The context menu of an item; the caller owns it.
    QMenu* createContextMenu(const ClipboardItem& item, QWidget* parent);

    void doItemsLayout() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void copyRequested(const ClipboardItem& item);
    void openRequested(const ClipboardItem& item);
    void selectionToggleRequested(const ClipboardItem& item);
    void sensitiveToggleRequested(const ClipboardItem& item);
    void deleteRequested(const ClipboardItem& item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A row whose top stays at `top` in the viewport while the rows around it
    // take their measured heights; row -1 keeps the list at its end.
    struct Anchor
    {
        int row = -1;
        int top = 0;
    };

    struct Press
    {
        QUuid id;
        ClipboardHistoryRow::Part part = ClipboardHistoryRow::Part::outside;
    };

    std::optional<ClipboardItem> itemAt(const QModelIndex& index) const;
    ClipboardHistoryRow::Part partAt(const QPoint& point) const;
    void press(const QPoint& point);
    void copy(const ClipboardItem& item);
    void updateHover(const QPoint& point);
    void updateRow(const QUuid& id);
    // Measures the rows on screen until their heights hold.
    void settleVisibleRows(Anchor anchor);
    // Answers whether any height changed.
    bool measureVisibleRows();
    // The end while the list is scrolled to it, else the top row.
    Anchor restingAnchor() const;
    // After the list was replaced: the same item again, else the row at the
    // same place, so a deleted row hands the keyboard to the next one.
    void restoreCurrentRow();

    ItemListModel& m_model;
    ClipboardHistoryRowDelegate* m_delegate;
    RowTransitions* m_transitions;
    Scheduler m_scheduler;
    QSet<QUuid> m_selectedIds;
    QSet<QUuid> m_copiedIds;
    std::optional<QUuid> m_hoveredId;
    std::optional<Press> m_press;
    std::optional<QUuid> m_currentId;
    int m_currentRow = -1;
    bool m_isSettling = false;
    // Raised by every double click: a pending single click of an older
    // generation has become part of it.
    quint64 m_clickGeneration = 0;
};
