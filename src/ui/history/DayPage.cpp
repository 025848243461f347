// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DayPage.h"

#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/common/LiveAnnouncement.h"
#include "ui/history/EmptyStatePanel.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/HistoryLabels.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsFonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int padding = 20;
constexpr int spacing = 14;
constexpr int headerSpacing = 12;
constexpr int toolbarSpacing = 8;
constexpr int buttonSymbolSize = 15;

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The header comes first because it creates the buttons that updateSymbols() colours and the
// announcement that the copy handler uses.
DayPage::DayPage(ItemListModel& items, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dayPage"));
    auto* layout = new QVBoxLayout(this);
    // No margin at the bottom, so the list runs down to the page's edge and scrolls under it.
    layout->setContentsMargins(padding, padding, padding, 0);
    layout->setSpacing(spacing);
    layout->addWidget(makeHeader());

    m_content = new QStackedWidget(this);
    m_itemList = new HistoryItemListView(items, m_content);
    m_itemList->setObjectName(QStringLiteral("itemList"));
    m_itemList->setAccessibleName(tr("Clipboard items"));
    // Only the spoken or displayed notice is handled here; the copying itself is done by whoever
    // else is connected to the list's signal, as ContentView connects the controller.
    connect(m_itemList, &HistoryItemListView::copyRequested, this,
            [this] { m_copyAnnouncement->announce(tr("Copied")); });
    m_content->addWidget(m_itemList);
    // Made without texts, since reflect() picks them each time it shows the panel.
    m_noItems = new EmptyStatePanel(QStringLiteral("tray"), QString(), QString(), m_content);
    m_noItems->setObjectName(QStringLiteral("noItemsState"));
    m_content->addWidget(m_noItems);
    layout->addWidget(m_content, 1);

    updateSymbols();
}

// The Select button and the selection toolbar share the right end of the title row. Both are
// created here, and reflect() shows one or the other by the selection mode.
QWidget* DayPage::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(headerSpacing);

    auto* row = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("dayTitle"));
    m_title->setFont(SettingsFonts::largeTitle());
    titles->addWidget(m_title);
    m_count = new SecondaryLabel(QString(), header);
    m_count->setObjectName(QStringLiteral("dayCount"));
    titles->addWidget(m_count);
    row->addLayout(titles);
    row->addStretch(1);
    // Outside the layout: it takes no room, so it moves nothing.
    m_copyAnnouncement = new LiveAnnouncement(header);

    m_selectButton = makeButton(tr("Select"), QStringLiteral("selectButton"), header);
    m_selectButton->setAccessibleName(tr("Select"));
    connect(m_selectButton, &QAbstractButton::clicked, this, &DayPage::selectRequested);
    row->addWidget(m_selectButton);
    m_selectionToolbar = makeSelectionToolbar(header);
    row->addWidget(m_selectionToolbar);
    layout->addLayout(row);

    m_selectionHint = new SecondaryLabel(tr("Select items to mask, unmask, or delete."), header);
    m_selectionHint->setObjectName(QStringLiteral("selectionHint"));
    m_selectionHint->setFont(SettingsFonts::caption());
    layout->addWidget(m_selectionHint);
    return header;
}

// The buttons only pass their clicks on as signals of the page, which changes nothing itself; the
// result comes back through reflect(). Cancel needs no member, as it is never disabled or altered
// after this.
QWidget* DayPage::makeSelectionToolbar(QWidget* parent)
{
    auto* toolbar = new QWidget(parent);
    toolbar->setObjectName(QStringLiteral("selectionToolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(toolbarSpacing);

    m_selectedCount = new SecondaryLabel(QString(), toolbar);
    m_selectedCount->setObjectName(QStringLiteral("selectedCount"));
    m_selectedCount->setFont(SettingsFonts::font(12));
    row->addWidget(m_selectedCount);

    m_maskButton = makeButton(tr("Mask Selected"), QStringLiteral("maskSelectedButton"), toolbar);
    connect(m_maskButton, &QAbstractButton::clicked, this, &DayPage::maskRequested);
    row->addWidget(m_maskButton);

    m_unmaskButton =
        makeButton(tr("Unmask Selected"), QStringLiteral("unmaskSelectedButton"), toolbar);
    connect(m_unmaskButton, &QAbstractButton::clicked, this, &DayPage::unmaskRequested);
    row->addWidget(m_unmaskButton);

    m_deleteButton =
        makeButton(tr("Delete Selected"), QStringLiteral("deleteSelectedButton"), toolbar);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &DayPage::deleteRequested);
    row->addWidget(m_deleteButton);

    auto* cancel = makeButton(tr("Cancel"), QStringLiteral("cancelSelectionButton"), toolbar);
    connect(cancel, &QAbstractButton::clicked, this, &DayPage::cancelRequested);
    row->addWidget(cancel);
    return toolbar;
}

// Sets the whole page from the controller's state and can be repeated freely. ContentView fills
// the item model before calling it, so the list already holds the items when it is brought to the
// front.
void DayPage::reflect(const HistoryBrowserController& controller)
{
    const QList<ClipboardItem>& items = controller.itemsForSelectedDay();
    // Without a selected day the old title stays, which does not show: ContentView then has the
    // settings or the empty state in front.
    if (controller.selectedDay()) {
        m_title->setText(HistoryLabels::dayLabel(*controller.selectedDay()));
    }
    // The day's total is asked for separately instead of counting the items, because the
    // controller may have read only part of the day so far.
    m_count->setText(HistoryLabels::countLabel(controller.selectedDayItemCount()));

    const bool isSelectionMode = controller.isSelectionMode();
    m_selectButton->setVisible(!isSelectionMode);
    // Selection mode cannot be entered from here while the list is empty.
    m_selectButton->setEnabled(!items.isEmpty());
    m_selectionToolbar->setVisible(isSelectionMode);
    m_selectionHint->setVisible(isSelectionMode);
    m_selectedCount->setText(tr("%1 selected").arg(controller.selectedItemIDs().size()));
    // With nothing selected the toolbar stays visible and reads "0 selected", but the three
    // actions are disabled, so they are not requested for an empty selection.
    const bool hasSelection = !controller.selectedItemIDs().isEmpty();
    m_maskButton->setEnabled(hasSelection);
    m_unmaskButton->setEnabled(hasSelection);
    m_deleteButton->setEnabled(hasSelection);

    // An empty list has two meanings: without a search text the day itself has nothing to show,
    // with one the search found nothing. The text is set before the panel is brought forward, so
    // the wrong message never appears.
    if (!items.isEmpty()) {
        m_content->setCurrentWidget(m_itemList);
    } else if (controller.searchText().isEmpty()) {
        m_noItems->setTexts(tr("No Items for This Date"),
                            tr("Clipboard entries for this day will appear here."));
        m_content->setCurrentWidget(m_noItems);
    } else {
        m_noItems->setTexts(tr("No Matches"), tr("No clipboard items match the current search."));
        m_content->setCurrentWidget(m_noItems);
    }
    // Passed on even when empty, so that the list does not go on marking items after the selection
    // was cleared.
    m_itemList->setSelectedItemIDs(controller.selectedItemIDs());
}

void DayPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Icon and button colour are taken from the palette once, when they are set, so a switch
    // between light and dark has to set them again.
    if (event->type() == QEvent::PaletteChange) {
        updateSymbols();
    }
}

// Colours what does not follow the palette by itself. It needs both buttons to exist, so the
// constructor calls it last.
void DayPage::updateSymbols()
{
    m_selectButton->setIcon(Icons::icon(QStringLiteral("checklist"),
                                        palette().color(QPalette::ButtonText), buttonSymbolSize));
    // Only the text colour is the button's own; the rest follows the page.
    QPalette destructive;
    // A new QPalette has no role set explicitly, so after this one only the button text overrides
    // what the button inherits. The palette goes to the button alone and so does not bring
    // changeEvent() of the page back here.
    destructive.setColor(QPalette::ButtonText,
                         Colors::toQColor(ThemePalette::systemRed(Colors::colorScheme(*this))));
    m_deleteButton->setPalette(destructive);
}
