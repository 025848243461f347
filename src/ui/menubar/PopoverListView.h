#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// The popover's list, which reports the row under the pointer: the row left
// first, then the row entered. Wheel scrolling and list changes move rows
// under a resting pointer, so those count as leaving and entering too.
class PopoverListView : public QListView
{
    Q_OBJECT

public:
    explicit PopoverListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    QModelIndex hoveredIndex() const { return m_hovered; }
    // The row's rectangle in screen coordinates.
    QRect rowFrameInScreen(const QModelIndex& index) const;
    // The pointer is gone (the popover closed): the hovered row is left.
    void clearHover() { setHovered({}); }

Q_SIGNALS:
    void rowHoverChanged(const QModelIndex& index, bool hovering);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void hoverAt(const QPoint& viewportPosition);
    void setHovered(const QModelIndex& index);

    QPersistentModelIndex m_hovered;
};
