// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistoryItemListView.h"

#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/history/ClipboardHistoryRowDelegate.h"
#include "ui/history/HistoryKeyboard.h"
#include "ui/history/ItemListModel.h"
#include "ui/history/RowPrefetcher.h"
#include "ui/history/RowTransitions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {

constexpr int menuSymbolSize = 16;
// Each pass measures the rows that came on screen in the last one, so a few
// passes settle any list; the bound only ends a row whose height would change
// with every layout.
constexpr int maxSettlePasses = 16;
using Part = ClipboardHistoryRow::Part;

} // namespace

HistoryItemListView::HistoryItemListView(ItemListModel& model, QWidget* parent)
    : QListView(parent), m_model(model)
{
    setModel(&m_model);
    // The delegate asks back for a row's state, which is kept here by item id and so does not
    // depend on row numbers.
    m_delegate = new ClipboardHistoryRowDelegate(
        *this, [this](const ClipboardItem& item) { return rowState(item); });
    setItemDelegate(m_delegate);
    m_transitions = new RowTransitions([this](const QUuid& id) { updateRow(id); }, this);
    // No pointer is kept, as the view owns it through the QObject parent.
    new RowPrefetcher(m_model, *viewport(), this);
    m_scheduler = [this](int delayMs, std::function<void()> task) {
        // With the view as context object, a task still waiting when the view is destroyed is
        // dropped, so tasks may capture this.
        QTimer::singleShot(delayMs, this, std::move(task));
    };

    // Qt's own selection is off: ticked rows live in m_selectedIds, and the selection model
    // carries just the current row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // settleVisibleRows() adds pixel distances to the scroll bar's value, which needs scrolling by
    // pixel.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // A changed item may need another height (masking turns three lines into
    // two); the list keeps the heights it measured until it lays out again.
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this] { scheduleDelayedItemsLayout(); });
    // Connected after setModel(), so it runs once the base class has handled the reset. That
    // clears the current index without a call of currentChanged(), so m_currentId and m_currentRow
    // still name the old row to restore. Another row may now lie under a pointer that did not
    // move, so the hover is worked out again.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_press.reset();
        restoreCurrentRow();
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
    });
}

void HistoryItemListView::setRowStyle(const HistoryRowStyle& style)
{
    if (m_delegate->setRowStyle(style)) {
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

const HistoryRowStyle& HistoryItemListView::rowStyle() const
{
    return m_delegate->rowStyle();
}

void HistoryItemListView::setSelectedItemIDs(const QSet<QUuid>& ids)
{
    if (ids != m_selectedIds) {
        m_selectedIds = ids;
        viewport()->update();
    }
}

void HistoryItemListView::setScheduler(Scheduler scheduler)
{
    m_scheduler = std::move(scheduler);
}

HistoryRowState HistoryItemListView::rowState(const ClipboardItem& item) const
{
    const QModelIndex current = currentIndex();
    // The current row is remembered without the focus, but marked only while the list has it.
    const bool isCurrent =
        hasFocus() && current.isValid() && m_model.itemAt(current.row()).id == item.id;
    // Given by position, so the order has to match HistoryRowState: first the flags as they stand
    // now, then the levels of the transitions.
    return {m_selectedIds.contains(item.id),
            m_hoveredId == item.id,
            m_copiedIds.contains(item.id),
            isCurrent,
            m_transitions->level(RowTransitions::Kind::hover, item.id),
            m_transitions->level(RowTransitions::Kind::copied, item.id)};
}

std::optional<ClipboardItem> HistoryItemListView::currentItem() const
{
    return itemAt(currentIndex());
}

std::optional<QPoint> HistoryItemListView::pointOf(int row, Part part) const
{
    const QRect rect = m_delegate->rectOf(m_model.index(row), part);
    // A part cut off by the edge still has a point while its centre lies in the viewport.
    if (rect.isEmpty() || !viewport()->rect().contains(rect.center())) {
        return std::nullopt;
    }
    return rect.center();
}

QString HistoryItemListView::toolTipAt(const QPoint& point) const
{
    const std::optional<ClipboardItem> item = itemAt(indexAt(point));
    if (!item || partAt(point) != Part::copyButton) {
        return {};
    }
    return m_copiedIds.contains(item->id) ? tr("Copied") : tr("Copy");
}

QMenu* HistoryItemListView::createContextMenu(const ClipboardItem& item, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const ColorScheme scheme = Colors::colorScheme(*this);
    const QColor text = palette().color(QPalette::Text);
    QAction* toggle =
        item.isSensitive
            ? menu->addAction(Icons::icon(QStringLiteral("eye"), text, menuSymbolSize),
                              tr("Unmask"))
            : menu->addAction(Icons::icon(QStringLiteral("eye.slash"), text, menuSymbolSize),
                              tr("Mark as Sensitive"));
    // The item is captured by value: the model may be reset while the menu is open, and the action
    // must still name the item the menu was made for.
    connect(toggle, &QAction::triggered, this,
            [this, item] { Q_EMIT sensitiveToggleRequested(item); });
    menu->addSeparator();
    QAction* remove = menu->addAction(Icons::icon(QStringLiteral("trash"),
                                                  Colors::toQColor(ThemePalette::systemRed(scheme)),
                                                  menuSymbolSize),
                                      tr("Delete"));
    connect(remove, &QAction::triggered, this, [this, item] { Q_EMIT deleteRequested(item); });
    return menu;
}

std::optional<ClipboardItem> HistoryItemListView::itemAt(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return std::nullopt;
    }
    return m_model.itemAt(index.row());
}

Part HistoryItemListView::partAt(const QPoint& point) const
{
    return m_delegate->partAt(indexAt(point), point);
}

void HistoryItemListView::press(const QPoint& point)
{
    // An earlier press is forgotten even if this one hits nothing, so that a release cannot
    // complete an old one.
    m_press.reset();
    const std::optional<ClipboardItem> item = itemAt(indexAt(point));
    const Part part = partAt(point);
    if (item && (part == Part::copyButton || part == Part::checkBox || part == Part::row)) {
        m_press = Press{item->id, part};
    }
}

void HistoryItemListView::keyPressEvent(QKeyEvent* event)
{
    const HistoryKeyboard::RowAction action =
        HistoryKeyboard::rowAction(*event, rowStyle().isSelectionMode);
    if (action == HistoryKeyboard::RowAction::none) {
        QListView::keyPressEvent(event);
        return;
    }
    // Taken even without a current row, so the base class never acts on them
    // (its own copy would put the display text on the clipboard).
    event->accept();
    const std::optional<ClipboardItem> item = currentItem();
    if (!item) {
        return;
    }
    switch (action) {
    case HistoryKeyboard::RowAction::open:
        Q_EMIT openRequested(*item);
        break;
    case HistoryKeyboard::RowAction::toggleSelection:
        Q_EMIT selectionToggleRequested(*item);
        break;
    case HistoryKeyboard::RowAction::copy:
        copy(*item);
        break;
    case HistoryKeyboard::RowAction::requestDelete:
        Q_EMIT deleteRequested(*item);
        break;
    case HistoryKeyboard::RowAction::none:
        break;
    }
}

QModelIndex HistoryItemListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The model does not hold all rows yet. Fetching first lets the base class take the added rows
    // into account when it looks for the last one.
    if (action == MoveEnd && m_model.canFetchMore({})) {
        m_model.fetchMore({});
    }
    return QListView::moveCursor(action, modifiers);
}

void HistoryItemListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Coming in by keyboard needs a row to start from. NoUpdate makes it current without selecting
    // it.
    if (!currentIndex().isValid() && m_model.rowCount() > 0) {
        selectionModel()->setCurrentIndex(m_model.index(0), QItemSelectionModel::NoUpdate);
    }
    // Focus from a click does not scroll here, since mousePressEvent() looks up the row under the
    // pointer right afterwards and the rows should stay where they were clicked.
    if (event->reason() != Qt::MouseFocusReason && currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

void HistoryItemListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    const std::optional<ClipboardItem> item = itemAt(current);
    // Both are kept for restoreCurrentRow(): the id finds the item at whatever row it has after a
    // reset, and the row number stands in when the item is gone.
    m_currentId = item ? std::optional(item->id) : std::nullopt;
    m_currentRow = current.isValid() ? current.row() : -1;
}

void HistoryItemListView::restoreCurrentRow()
{
    int row = m_currentId ? m_model.rowOf(*m_currentId) : -1;
    if (row < 0 && m_currentRow >= 0 && hasFocus()) {
        // The neighbour takes the place of a deleted item, so that the keyboard can go on from
        // there. If row 7 of eight rows goes, seven are left and min(7, 6) gives the new last row;
        // if row 3 goes, the next item has moved up to 3. An empty model gives -1, and the current
        // row is forgotten.
        row = std::min(m_currentRow, m_model.rowCount() - 1);
    }
    if (row >= 0) {
        selectionModel()->setCurrentIndex(m_model.index(row), QItemSelectionModel::NoUpdate);
    } else {
        m_currentId.reset();
        m_currentRow = -1;
    }
}

void HistoryItemListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // The focus comes first: focusInEvent() may make row 0 current, and the clicked row then
    // replaces it.
    setFocus(Qt::MouseFocusReason);
    if (const QModelIndex index = indexAt(event->position().toPoint()); index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    press(event->position().toPoint());
}

void HistoryItemListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const std::optional<ClipboardItem> item = itemAt(indexAt(point));
    const Part part = partAt(point);
    if (part == Part::copyButton || part == Part::checkBox) {
        // A button takes every click, the second of a double click too.
        press(point);
        return;
    }
    // The release after a double click finds no press and does nothing. The new generation cancels
    // the toggle that the first click left waiting in selection mode.
    m_press.reset();
    ++m_clickGeneration;
    if (item && part == Part::row && !rowStyle().isSelectionMode) {
        Q_EMIT openRequested(*item);
    }
}

void HistoryItemListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const Press pressed = *m_press;
    m_press.reset();
    const QPoint point = event->position().toPoint();
    const std::optional<ClipboardItem> item = itemAt(indexAt(point));
    // A click counts when press and release hit the same part of the same item; moving off before
    // letting go cancels it.
    if (!item || item->id != pressed.id || partAt(point) != pressed.part) {
        return;
    }
    switch (pressed.part) {
    case Part::copyButton:
        copy(*item);
        break;
    case Part::checkBox:
        Q_EMIT selectionToggleRequested(*item);
        break;
    case Part::row:
        if (rowStyle().isSelectionMode) {
            // The toggle waits to see whether a double click follows. If the generation is 4 now
            // and a double click raises it to 5, the task finds 4 and 5 unequal and does nothing.
            const quint64 generation = m_clickGeneration;
            m_scheduler(QApplication::doubleClickInterval(), [this, generation, id = item->id] {
                // Looked up again by id, because during the wait the item may have moved or gone,
                // or selection mode may have ended.
                const int row = m_model.rowOf(id);
                if (generation == m_clickGeneration && row >= 0 && rowStyle().isSelectionMode) {
                    Q_EMIT selectionToggleRequested(m_model.itemAt(row));
                }
            });
        }
        break;
    case Part::outside:
        break;
    }
}

void HistoryItemListView::copy(const ClipboardItem& item)
{
    Q_EMIT copyRequested(item);
    m_copiedIds.insert(item.id);
    m_transitions->setTarget(RowTransitions::Kind::copied, item.id, true);
    updateRow(item.id);
    // Each click ends the confirmation after its own delay; a later click does
    // not extend an earlier one.
    m_scheduler(copiedConfirmationMs, [this, id = item.id] {
        m_copiedIds.remove(id);
        m_transitions->setTarget(RowTransitions::Kind::copied, id, false);
        updateRow(id);
    });
}

void HistoryItemListView::mouseMoveEvent(QMouseEvent* event)
{
    updateHover(event->position().toPoint());
    QListView::mouseMoveEvent(event);
}

void HistoryItemListView::leaveEvent(QEvent* event)
{
    // This point lies outside the viewport, which updateHover() takes as no row being hovered.
    updateHover(QPoint(-1, -1));
    QListView::leaveEvent(event);
}

void HistoryItemListView::resizeEvent(QResizeEvent* event)
{
    // Rows take the list's whole width and never wrap into columns, so only a
    // new width moves them; a new height shows more or fewer of them, and the
    // base class would lay all of them out again for it.
    if (event->size().width() != event->oldSize().width()) {
        QListView::resizeEvent(event);
        return;
    }
    QAbstractItemView::resizeEvent(event);
    // A taller viewport can show rows not measured yet; a layout follows only if one of them turns
    // out to need another height.
    settleVisibleRows(restingAnchor());
}

void HistoryItemListView::doItemsLayout()
{
    QListView::doItemsLayout();
    // A layout that starts while rows are being settled must not begin a second settling inside
    // the first.
    if (!m_isSettling) {
        settleVisibleRows(restingAnchor());
    }
}

void HistoryItemListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_isSettling || !index.isValid()) {
        QListView::scrollTo(index, hint);
        return;
    }
    // The row is placed by its real height, so that at the bottom edge it
    // shows whole.
    executeDelayedItemsLayout();
    // The flag keeps this layout from scrolling and settling on its own before the row has been
    // brought into view.
    if (m_delegate->measure(index)) {
        m_isSettling = true;
        QListView::doItemsLayout();
        m_isSettling = false;
    }
    QListView::scrollTo(index, hint);
    // The target row is the anchor, so that other rows changing height do not push it away from
    // where it was just placed.
    settleVisibleRows({index.row(), visualRect(index).top()});
}

// Measures the rows on screen and lays out again until no height changes, holding the anchor in
// place. A negative anchor row stands for the bottom end of the list. The flag is set throughout,
// because the scroll bar moves made here lead back into scrollContentsBy().
void HistoryItemListView::settleVisibleRows(Anchor anchor)
{
    m_isSettling = true;
    QScrollBar* bar = verticalScrollBar();
    for (int pass = 0; pass < maxSettlePasses && measureVisibleRows(); ++pass) {
        QListView::doItemsLayout();
        if (anchor.row < 0) {
            bar->setValue(bar->maximum());
        } else if (anchor.row < m_model.rowCount()) {
            // Scrolls by as much as the anchor row has moved. If its top was at -10 and the layout
            // put it at 26, the value grows by 36 and the top is back at -10.
            bar->setValue(bar->value() + visualRect(m_model.index(anchor.row)).top() - anchor.top);
        }
    }
    m_isSettling = false;
}

bool HistoryItemListView::measureVisibleRows()
{
    const QRect area = viewport()->rect();
    const QModelIndex top = indexAt(area.topLeft());
    // No row at the top, as in an empty list, means there is nothing to measure and ends the
    // settling.
    if (!top.isValid()) {
        return false;
    }
    bool changed = false;
    for (int row = top.row(); row < m_model.rowCount(); ++row) {
        const QModelIndex index = m_model.index(row);
        // The top edge decides, so a row cut off by the lower edge is still measured.
        if (visualRect(index).top() > area.bottom()) {
            break;
        }
        // measure() stands on the left because || would skip it for the remaining rows once one
        // height had changed.
        changed = m_delegate->measure(index) || changed;
    }
    return changed;
}

HistoryItemListView::Anchor HistoryItemListView::restingAnchor() const
{
    const QScrollBar* bar = verticalScrollBar();
    // A list scrolled to its end stays there when rows grow. A list that fits the viewport has
    // value and maximum both 0; it counts as being at the top, hence the first test.
    if (bar->value() > 0 && bar->value() == bar->maximum()) {
        return {};
    }
    const QModelIndex top = indexAt(viewport()->rect().topLeft());
    return top.isValid() ? Anchor{top.row(), visualRect(top).top()} : Anchor{};
}

void HistoryItemListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // settleVisibleRows() sets the scroll bar itself, which arrives here again; without this test
    // it would start over within its own loop.
    if (!m_isSettling) {
        settleVisibleRows(restingAnchor());
    }
    // Scrolling moves the rows under a pointer that stays still, and no mouse move reports it.
    if (underMouse()) {
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
    }
}

bool HistoryItemListView::viewportEvent(QEvent* event)
{
    // The tip depends on the part under the pointer and not just on the row, so it is worked out
    // here and the base class does not get the event.
    if (event->type() != QEvent::ToolTip) {
        return QListView::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport());
    }
    return true;
}

void HistoryItemListView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<ClipboardItem> item = itemAt(indexAt(event->pos()));
    if (!item || partAt(event->pos()) == Part::outside) {
        return;
    }
    QMenu* menu = createContextMenu(*item, this);
    // popup() returns at once, so the menu has to delete itself on closing; as a child of the view
    // it would otherwise stay until the view goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void HistoryItemListView::updateHover(const QPoint& point)
{
    std::optional<QUuid> hovered;
    Part part = Part::outside;
    if (viewport()->rect().contains(point)) {
        part = partAt(point);
        if (part != Part::outside) {
            if (const auto item = itemAt(indexAt(point))) {
                hovered = item->id;
            }
        }
    }
    // Set before the early return below, as the pointer can move from one part to another within
    // the same row.
    viewport()->setCursor(part == Part::copyButton || part == Part::checkBox
                              ? Qt::PointingHandCursor
                              : Qt::ArrowCursor);
    if (hovered == m_hoveredId) {
        return;
    }
    const std::optional<QUuid> previous = m_hoveredId;
    m_hoveredId = hovered;
    if (previous) {
        m_transitions->setTarget(RowTransitions::Kind::hover, *previous, false);
        updateRow(*previous);
    }
    if (hovered) {
        m_transitions->setTarget(RowTransitions::Kind::hover, *hovered, true);
        updateRow(*hovered);
    }
}

void HistoryItemListView::updateRow(const QUuid& id)
{
    const int row = m_model.rowOf(id);
    // An item may have left the model since, as when it is deleted before its copied confirmation
    // ends; there is then no row to repaint.
    if (row >= 0) {
        update(m_model.index(row));
    }
}
