// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverListView.h"

#include <QAccessible>
#include <QCursor>
#include <QMouseEvent>

// Turns pointer moves, scrolling and leave events into hover signals through setHovered(), which
// stays silent while the row is unchanged. A model reset and restoreHover() write the hovered
// index directly, so they emit nothing. Clicks come from the base class, whose signal carries no
// modifiers, so the release handler stores them for the lambda connected here. The keyboard's row
// is the view's current index and is kept apart from the hovered one.
PopoverListView::PopoverListView(QWidget* parent) : QListView(parent)
{
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowClicked(index, m_releaseModifiers); });
}

void PopoverListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    // The old index would name no row after the reset; what the pointer
    // rests on then is the owner's to say.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_hovered = QPersistentModelIndex(); });
}

void PopoverListView::setCurrentRow(int row)
{
    // A row such as -1 gives an invalid index, which clears the current one below. The model must
    // be set before this is called.
    const QModelIndex index = model()->index(row, 0);
    if (index == currentIndex()) {
        return;
    }
    // NoUpdate moves the current index without selecting anything.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The view itself tells assistive tools only while it has the focus.
    if (!index.isValid() || !QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    if (table == nullptr) {
        return;
    }
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(list->indexOfChild(table->cellAt(row, 0)));
    QAccessible::updateAccessibility(&focus);
}

QRect PopoverListView::rowFrameInScreen(const QModelIndex& index) const
{
    const QRect rect = visualRect(index);
    return {viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

void PopoverListView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position().toPoint());
    QListView::mouseMoveEvent(event);
}

void PopoverListView::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base class runs, because it emits clicked() from inside this call.
    m_releaseModifiers = event->modifiers();
    QListView::mouseReleaseEvent(event);
}

bool PopoverListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        setHovered({});
    }
    return QListView::viewportEvent(event);
}

void PopoverListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // With no row hovered, as after clearHover(), scrolling does not start a hover; it takes a
    // mouse move to do that.
    if (m_hovered.isValid()) {
        hoverAt(viewport()->mapFromGlobal(QCursor::pos()));
    }
}

void PopoverListView::hoverAt(const QPoint& viewportPosition)
{
    setHovered(viewport()->rect().contains(viewportPosition) ? indexAt(viewportPosition)
                                                             : QModelIndex());
}

void PopoverListView::setHovered(const QModelIndex& index)
{
    if (m_hovered == index) {
        return;
    }
    if (m_hovered.isValid()) {
        const QModelIndex left = m_hovered;
        // Cleared before the signal, so a slot that asks for hoveredIndex() finds no row between
        // the leave and the enter.
        m_hovered = QPersistentModelIndex();
        Q_EMIT rowHoverChanged(left, false);
    }
    m_hovered = index;
    if (index.isValid()) {
        Q_EMIT rowHoverChanged(index, true);
    }
}
