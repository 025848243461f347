#include "ui/menubar/PopoverListView.h"

#include <QCursor>
#include <QMouseEvent>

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
}

void PopoverListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    // The rows are about to be replaced: the pointer leaves the old one while
    // its index still names it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { setHovered({}); });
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
        m_hovered = QPersistentModelIndex();
        Q_EMIT rowHoverChanged(left, false);
    }
    m_hovered = index;
    if (index.isValid()) {
        Q_EMIT rowHoverChanged(index, true);
    }
}
