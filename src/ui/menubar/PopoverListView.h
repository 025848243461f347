// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// The popover's list, which reports the row under the pointer: the row left
// first, then the row entered. Wheel scrolling moves rows under a resting
// pointer, so it counts as leaving and entering too. When the rows are
// replaced the owner decides what the pointer rests on (restoreHover()).
class PopoverListView : public QListView
{
    Q_OBJECT

public:
    explicit PopoverListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    QModelIndex hoveredIndex() const { return m_hovered; }
    // The row's rectangle in screen coordinates.
    QRect rowFrameInScreen(const QModelIndex& index) const;
    // The pointer is gone (the popover closed), or the keyboard took over:
    // the hovered row is left.
    void clearHover() { setHovered({}); }
    // The rows were replaced under a resting pointer and the hovered item is
    // now at `index`: it stays hovered, without leaving and entering.
    void restoreHover(const QModelIndex& index) { m_hovered = index; }
    // The row the keyboard is on becomes the view's current index, which
    // screen readers report and read, although the search field keeps the
    // focus. A row outside the list clears it.
    void setCurrentRow(int row);

Q_SIGNALS:
    void rowHoverChanged(const QModelIndex& index, bool hovering);
    // A click on a row, with the modifiers held at the click.
    void rowClicked(const QModelIndex& index, Qt::KeyboardModifiers modifiers);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void hoverAt(const QPoint& viewportPosition);
    void setHovered(const QModelIndex& index);

    QPersistentModelIndex m_hovered;
    Qt::KeyboardModifiers m_releaseModifiers;
};
