// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarPopoverView.h"

#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/common/ThemeApplier.h"
#include "ui/menubar/MenuBarFonts.h"
#include "ui/menubar/MenuBarItemDelegate.h"
#include "ui/menubar/MenuBarPreviewPanelController.h"
#include "ui/menubar/PopoverFooterButton.h"
#include "ui/menubar/PopoverKeyCommand.h"
#include "ui/menubar/PopoverListView.h"
#include "ui/menubar/RecentItemsModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// Builds the popover's content and turns pointer, keyboard and search input into a current row, a
// preview card or a chosen item. Rows come from the store through the model, and showRows() brings
// the navigator, delegate and list back in step after the rows change. Hover and arrow keys both
// move the same current row and start one shared preview timer. Choosing copies the item first,
// then closes the popover and, if asked, pastes through the callbacks. While the view is shown, an
// application-wide event filter feeds it keys, pointer moves and wheel turns.
constexpr int contentPadding = 12;
constexpr int sectionSpacing = 12;
constexpr int headerIconSize = 18;
constexpr int emptyIconSize = 44;
constexpr double borderOpacity = 0.16;

const QString starSymbol = QStringLiteral("star.hexagon.fill");

void setTextColor(QWidget* widget, const QColor& color)
{
    // Sets both text roles on a copy of the widget's palette, so the colour applies whichever of
    // the two the widget draws with.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

MenuBarPopoverView::MenuBarPopoverView(AppSettings& settings, ClipboardStore& store,
                                       MenuBarPreviewPanelController& preview, Callbacks callbacks,
                                       QWidget* parent)
    : ThemedBackgroundWidget(BackgroundSurface::popover, settings, parent), m_settings(settings),
      m_store(store), m_preview(preview), m_callbacks(std::move(callbacks)),
      m_model(new RecentItemsModel(this))
{
    setFixedSize(fixedSize);
    setWindowTitle(tr("Clipboard History"));
    setMouseTracking(true);

    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(tr("Search from recent 100 items"));
    m_searchField->setAccessibleName(tr("Search"));
    m_searchField->setMinimumHeight(28);

    m_list = new PopoverListView(this);
    m_list->setAccessibleName(tr("Recent items"));
    // The model leaves the decision about a match to the store.
    m_model->setMatcher([this](const ClipboardItem& item, const QString& query) {
        return m_store.matches(item, query);
    });
    m_list->setModel(m_model);
    m_delegate = new MenuBarItemDelegate(settings, *m_model, m_list);
    m_list->setItemDelegate(m_delegate);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_list);
    m_stack->addWidget(buildEmptyState());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(buildHeader());
    layout->addWidget(m_searchField);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buildFooter());

    // One shot per start: starting the timer again while it runs begins the wait anew, so skimming
    // over rows shows no card until the pointer rests.
    m_hoverPreviewTimer.setSingleShot(true);
    connect(&m_hoverPreviewTimer, &QTimer::timeout, this, &MenuBarPopoverView::showPendingPreview);

    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setSearchText(text);
        // With no row to keep, a new search starts from the navigator's reset row with the list
        // scrolled to the top.
        showRows(std::nullopt);
    });
    connect(m_list, &PopoverListView::rowHoverChanged, this,
            &MenuBarPopoverView::onRowHoverChanged);
    connect(m_list, &PopoverListView::rowClicked, this,
            [this](const QModelIndex& index, Qt::KeyboardModifiers modifiers) {
                // Shift with the click asks for the item to be pasted as well as copied.
                choose(index.row(), modifiers.testFlag(Qt::ShiftModifier));
            });
    // A delegate has no surface of its own, so its animation steps repaint the list's viewport.
    connect(m_delegate, &MenuBarItemDelegate::repaintNeeded, m_list->viewport(),
            qOverload<>(&QWidget::update));
    connect(&m_store, &ClipboardStore::itemsChanged, this, [this] {
        // Changes while hidden can be skipped, because showEvent() reads the store afresh.
        if (isVisible()) {
            reload();
        }
    });
    connect(&m_settings, &AppSettings::changed, this, &MenuBarPopoverView::restyle);

    auto* findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findShortcut, &QShortcut::activated, this,
            [this] { m_searchField->setFocus(Qt::ShortcutFocusReason); });

    // A palette change runs restyle() through changeEvent(), and restyle() uses the labels and the
    // list without null checks, so this comes after they are built.
    ThemeApplier::follow(this, m_settings);
    setMainWindowVisible(false);
    restyle();
    showRows(std::nullopt);
}

MenuBarPopoverView::~MenuBarPopoverView() = default;

QWidget* MenuBarPopoverView::buildHeader()
{
    auto* header = new QWidget(this);
    m_appIcon = new QLabel(header);
    m_appIcon->setFixedSize(headerIconSize, headerIconSize);
    auto* name = new QLabel(QStringLiteral("Wrenfold"), header);
    name->setFont(MenuBarFonts::headline());
    m_countLabel = new QLabel(header);
    m_countLabel->setFont(MenuBarFonts::caption());

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(m_appIcon, 0, Qt::AlignVCenter);
    titleLine->addWidget(name, 0, Qt::AlignVCenter);
    titleLine->addStretch();

    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(titleLine);
    column->addWidget(m_countLabel);
    return header;
}

QWidget* MenuBarPopoverView::buildEmptyState()
{
    m_emptyState = new QWidget(this);
    m_emptyIcon = new QLabel(m_emptyState);
    m_emptyIcon->setFixedSize(emptyIconSize, emptyIconSize);
    auto* title = new QLabel(tr("No Matches"), m_emptyState);
    title->setFont(MenuBarFonts::title());
    title->setAlignment(Qt::AlignCenter);
    m_emptyDescription = new QLabel(tr("Try a different search."), m_emptyState);
    m_emptyDescription->setFont(MenuBarFonts::caption());
    m_emptyDescription->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(m_emptyState);
    layout->setSpacing(6);
    layout->addStretch();
    layout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(title);
    layout->addWidget(m_emptyDescription);
    layout->addStretch();
    return m_emptyState;
}

QLayout* MenuBarPopoverView::buildFooter()
{
    // The buttons are the view's own children, not a footer widget's, so that
    // their shadows are not cut at a footer's edges.
    m_mainWindowButton = new PopoverFooterButton(QString(), PopoverFooterButton::Style::prominent,
                                                 {0.2, 10, 4}, m_settings, this);
    m_settingsButton = new PopoverFooterButton(tr("Settings"), PopoverFooterButton::Style::bordered,
                                               {0.12, 8, 2}, m_settings, this);
    // These callbacks are called without a check, so the owner must supply them; the paste
    // callback is the one that may be left empty.
    connect(m_mainWindowButton, &QPushButton::clicked, this, [this] {
        m_callbacks.onToggleMainWindow();
        m_callbacks.onClosePopover();
    });
    connect(m_settingsButton, &QPushButton::clicked, this,
            [this] { m_callbacks.onOpenSettings(); });
    // The keyboard belongs to the search field while the popover is open.
    m_mainWindowButton->setFocusPolicy(Qt::NoFocus);
    m_settingsButton->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout;
    layout->addWidget(m_mainWindowButton);
    layout->addStretch();
    layout->addWidget(m_settingsButton);
    return layout;
}

void MenuBarPopoverView::setMainWindowVisible(bool visible)
{
    m_mainWindowButton->setText(visible ? tr("Hide Dock App") : tr("Open Dock App"));
    // The two titles differ in length, so the layout is told to ask for the button's size again.
    m_mainWindowButton->updateGeometry();
}

// The current row is remembered as an item id before the model changes, since row numbers shift:
// when a new item arrives on top, the item at row 2 is found again at row 3.
void MenuBarPopoverView::reload()
{
    const std::optional<QUuid> current = currentItemId();
    m_model->setRecentItems(m_store.recentItems(RecentItemsModel::recentLimit));
    showRows(current);
}

// Brings the view in line with the model after its rows have changed. With an id, the current row
// follows that item and the scroll position is left alone; without one, the selection starts over
// and the list goes to the top. The model must already hold the new rows, because the navigator is
// reset from its row count.
void MenuBarPopoverView::showRows(const std::optional<QUuid>& keepCurrent)
{
    showFilteredItems();
    m_navigator.reset(m_model->rowCount());
    if (keepCurrent) {
        m_navigator.setCurrentRow(rowOf(*keepCurrent));
    }
    showCurrentRow();
    if (!keepCurrent) {
        m_list->scrollToTop();
    }
    // The pointer did not move: an item still listed stays hovered, and its
    // card stays up.
    if (!m_hoveredItemId) {
        return;
    }
    if (const int row = rowOf(*m_hoveredItemId); row >= 0) {
        const QModelIndex index = m_model->index(row);
        m_list->restoreHover(index);
        // The item may have changed (masked, say): the card shows it as it is now.
        if (m_preview.shownItemId() == m_hoveredItemId) {
            // The row may have moved too, so the card gets the row's present place on the screen.
            m_preview.showPreview(m_model->itemAt(row), *window(), m_list->rowFrameInScreen(index));
        }
    } else {
        // The hovered item was filtered out or is gone, so its pending preview is dropped and an
        // open card is set to close.
        m_hoveredItemId.reset();
        cancelPreview();
    }
}

void MenuBarPopoverView::showFilteredItems()
{
    m_countLabel->setText(m_model->countLine());
    m_stack->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget*>(m_list)
                                                      : m_emptyState);
}

// The icons are pixmaps with their colour drawn in, so a change of theme or accent means making
// them again. The palettes are set on child labels, not on the view itself, so changeEvent() does
// not call this in a loop.
void MenuBarPopoverView::restyle()
{
    const ColorScheme scheme = Colors::colorScheme(*this);
    const QColor secondary = Colors::secondaryLabel(scheme);
    const qreal ratio = devicePixelRatioF();
    m_appIcon->setPixmap(Icons::pixmap(
        starSymbol, Colors::accent(m_settings.accentColorChoice(), scheme), headerIconSize, ratio));
    m_emptyIcon->setPixmap(Icons::pixmap(starSymbol, secondary, emptyIconSize, ratio));
    setTextColor(m_countLabel, secondary);
    setTextColor(m_emptyDescription, secondary);
    m_list->viewport()->update();
    update();
}

void MenuBarPopoverView::paintEvent(QPaintEvent* event)
{
    // The background comes first, as it would otherwise cover the border.
    ThemedBackgroundWidget::paintEvent(event);
    // A frameless popup has no window-manager border to set it off.
    QPainter painter(this);
    painter.setPen(Colors::withOpacity(palette().color(QPalette::WindowText), borderOpacity));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so a view 390 wide needs a rectangle of 389 to keep the right edge visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuBarPopoverView::changeEvent(QEvent* event)
{
    ThemedBackgroundWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void MenuBarPopoverView::showEvent(QShowEvent* event)
{
    ThemedBackgroundWidget::showEvent(event);
    m_model->setRecentItems(m_store.recentItems(RecentItemsModel::recentLimit));
    showRows(std::nullopt);
    // A popup that holds the pointer sees every move and wheel turn, also over
    // the preview card; the card learns of them from here.
    qApp->installEventFilter(this);
    // Waits for the event loop, so the focus is asked for after the show event has been handled.
    QTimer::singleShot(0, this, [this] { m_searchField->setFocus(Qt::PopupFocusReason); });
}

// Undoes what showEvent() set up. The filter must go, or the hidden view would still look at the
// events of the whole application, and stopping the timer keeps a waiting card from opening
// without its popover.
void MenuBarPopoverView::hideEvent(QHideEvent* event)
{
    ThemedBackgroundWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    m_list->clearHover();
    closePreviewImmediately();
}

// Sees the events of the whole application before their receivers do; returning true keeps an
// event from its receiver.
bool MenuBarPopoverView::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also sends input events to the window objects behind the widgets. Passing over those
    // keeps one key press from being handled twice.
    if (!watched->isWidgetType()) {
        return false;
    }
    // Keys pressed before the search field has the focus count as well.
    if (event->type() == QEvent::KeyPress && static_cast<QWidget*>(watched)->window() == this) {
        // Keys that handleKey() does not claim go on to the focused widget, so ordinary typing
        // reaches the search field.
        return handleKey(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::MouseMove) {
        // Moves are watched but not consumed, so hovering in the list works as usual.
        m_preview.trackPointer(static_cast<QMouseEvent*>(event)->globalPosition());
    } else if (event->type() == QEvent::Wheel && static_cast<QWidget*>(watched)->window() == this) {
        return m_preview.deliverWheel(*static_cast<QWheelEvent*>(event));
    }
    return false;
}

void MenuBarPopoverView::onRowHoverChanged(const QModelIndex& index, bool hovering)
{
    if (!hovering) {
        // The current row stays where it is when the pointer leaves, so the keyboard can go on
        // from there.
        m_hoveredItemId.reset();
        cancelPreview();
        return;
    }
    const ClipboardItem& item = m_model->itemAt(index.row());
    m_hoveredItemId = item.id;
    // Hovering moves the keyboard's row too, so choosing the current row by key takes the item
    // under the pointer.
    m_navigator.setCurrentRow(index.row());
    showCurrentRow();
    schedulePreview(item, m_list->rowFrameInScreen(index));
}

bool MenuBarPopoverView::handleKey(const QKeyEvent& event)
{
    const QKeyCombination keys = event.keyCombination();
    const int before = m_navigator.currentRow();
    // A page is the number of whole rows that fit: a viewport of 400 with rows of 49 gives 8. The
    // check avoids dividing by a missing height when the list is empty.
    if (const int rowHeight = m_list->sizeHintForRow(0); rowHeight > 0) {
        m_navigator.setPageSize(m_list->viewport()->height() / rowHeight);
    }
    // Navigation is tried before the commands. A key the navigator claims is consumed even when
    // the row stays the same, so it does not also act on the search field.
    if (m_navigator.handleKey(keys)) {
        if (m_navigator.currentRow() != before) {
            moveCurrentRowByKeyboard();
        }
        return true;
    }
    const std::optional<PopoverKeyCommand> command =
        PopoverKeyCommand::forKeys(keys, event.nativeScanCode());
    if (!command) {
        return false;
    }
    switch (command->action) {
    case PopoverKeyCommand::Action::chooseCurrentRow:
        // The row may be out of range, for instance in an empty list; choose() ignores it then.
        choose(m_navigator.currentRow(), command->paste);
        break;
    case PopoverKeyCommand::Action::chooseRow:
        choose(command->row, command->paste);
        break;
    case PopoverKeyCommand::Action::close:
        closePreviewImmediately();
        m_callbacks.onClosePopover();
        break;
    }
    return true;
}

void MenuBarPopoverView::moveCurrentRowByKeyboard()
{
    // The rows scroll under a resting pointer; the row it then rests on must
    // not take the current row back.
    m_list->clearHover();
    cancelPreview();
    showCurrentRow();
    const QModelIndex index = m_model->index(m_navigator.currentRow());
    m_list->scrollTo(index);
    // The row's place is read after scrolling; taken earlier, it would put the card beside the
    // row's old position.
    schedulePreview(m_model->itemAt(index.row()), m_list->rowFrameInScreen(index));
}

// The delegate is given the item's id for the highlight and the list the row number; updating both
// here keeps them on the same row.
void MenuBarPopoverView::showCurrentRow()
{
    m_delegate->setCurrentItem(currentItemId());
    m_list->setCurrentRow(m_navigator.currentRow());
}

std::optional<QUuid> MenuBarPopoverView::currentItemId() const
{
    const int row = m_navigator.currentRow();
    // The navigator can hold no row, or one past the end while the model has already changed and
    // showRows() has not yet reset it.
    if (row < 0 || row >= m_model->rowCount()) {
        return std::nullopt;
    }
    return m_model->itemAt(row).id;
}

// Looks among the filtered rows, so an item hidden by the search counts as absent and gives noRow.
int MenuBarPopoverView::rowOf(const QUuid& id) const
{
    const QList<ClipboardItem>& items = m_model->filteredItems();
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (items.at(row).id == id) {
            return static_cast<int>(row);
        }
    }
    return RowNavigator::noRow;
}

void MenuBarPopoverView::choose(int row, bool paste)
{
    // A number key can name a row the list does not have: row 4 with three items does nothing.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Either the request or the setting is enough, so Shift can add a paste but not prevent one.
    copy(m_model->itemAt(row), paste || m_settings.pasteAfterChoosing());
}

// Replaces a preview still waiting and restarts the delay, so hover and keyboard cannot have two
// cards queued.
void MenuBarPopoverView::schedulePreview(const ClipboardItem& item,
                                         const std::optional<QRect>& rowFrame)
{
    m_pendingPreview = PendingPreview{item, rowFrame};
    m_hoverPreviewTimer.start(hoverPreviewDelayMs);
}

// Drops the waiting preview at once but lets an open card close after a delay; a preview shown for
// another row follows its own timer.
void MenuBarPopoverView::cancelPreview()
{
    m_hoverPreviewTimer.stop();
    m_pendingPreview.reset();
    m_preview.scheduleClose(MenuBarPreviewPanelController::closeDelayMs);
}

void MenuBarPopoverView::closePreviewImmediately()
{
    m_hoverPreviewTimer.stop();
    m_pendingPreview.reset();
    m_preview.hideNow();
}

void MenuBarPopoverView::showPendingPreview()
{
    if (!m_pendingPreview) {
        return;
    }
    // Empties the member as it is read, so one request shows at most one card.
    const PendingPreview pending = *std::exchange(m_pendingPreview, std::nullopt);
    // The pointer or the keyboard may have moved on while the timer ran, and
    // a popover that is no longer shown has no place to put the card.
    const QUuid& id = pending.item.id;
    // Being hovered or being the current row is enough, since a row reached by keyboard has no
    // hover.
    if ((m_hoveredItemId != id && currentItemId() != id) || !isVisible()) {
        return;
    }
    m_preview.showPreview(pending.item, *window(), pending.rowFrame);
}

void MenuBarPopoverView::copy(const ClipboardItem& chosen, bool paste)
{
    // `chosen` refers into the model's rows, and a store change during the copying would make
    // reload() replace them, so the rest works on a copy.
    const ClipboardItem item = chosen;
    cancelPreview();
    m_preview.hideNow();
    // The clipboard keeps what it held when the item cannot be read, perhaps
    // a password kept out of the history: pasting it would type that.
    const bool pasteNow = m_store.copyToPasteboard(item) && paste;
    // Runs once the click or key that chose the item has been handled, so the popover is not
    // closed from inside its own event handling. Closing comes before pasting, because the paste
    // is meant for the window that was active earlier. With the view as context, the call is
    // dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, paste = pasteNow] {
        m_callbacks.onClosePopover();
        if (paste && m_callbacks.onPasteIntoPreviousWindow) {
            m_callbacks.onPasteIntoPreviousWindow();
        }
    });
}
