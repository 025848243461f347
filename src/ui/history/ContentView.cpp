#include "ui/history/ContentView.h"

#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/common/ThemeApplier.h"
#include "ui/common/ThemedBackgroundWidget.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/DayListDelegate.h"
#include "ui/history/DayListModel.h"
#include "ui/history/EmptyStatePanel.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/HistoryLabels.h"
#include "ui/history/ItemListModel.h"
#include "ui/settings/ConfirmationPrompter.h"
#include "ui/settings/MessageBoxPrompter.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsFonts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int sidebarPadding = 12;
constexpr int sidebarSpacing = 10;
constexpr int sidebarInitialWidth = 290;
constexpr int panePadding = 20;
constexpr int paneSpacing = 14;
constexpr int headerSpacing = 12;
constexpr int toolbarSpacing = 8;
constexpr int settingsSymbolSize = 15;
constexpr int searchSymbolSize = 14;
constexpr int buttonSymbolSize = 15;

AppSettings& settingsOf(const ContentViewServices& services)
{
    return services.settings != nullptr ? *services.settings : AppSettings::shared();
}

ClipboardStore& storeOf(const ContentViewServices& services)
{
    return services.store != nullptr ? *services.store : ClipboardStore::shared();
}

// The line between the sidebar and the pane, drawn in the text colour of the
// current appearance rather than the style's raised handle.
class DividerHandle final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(rect(), Colors::withOpacity(palette().color(QPalette::Text), 0.12));
    }
};

class DividedSplitter final : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new DividerHandle(orientation(), this); }
};

ContentViewServices withStore(ClipboardStore& store, AppSettings& settings)
{
    ContentViewServices services;
    services.settings = &settings;
    services.store = &store;
    return services;
}

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ContentView::ContentView(ClipboardStore& store, AppSettings& settings, QWidget* parent)
    : ContentView(withStore(store, settings), parent)
{
}

ContentView::ContentView(const ContentViewServices& services, QWidget* parent)
    : ContentView(services, settingsOf(services), storeOf(services), parent)
{
}

ContentView::ContentView(const ContentViewServices& services, AppSettings& settings,
                         ClipboardStore& store, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store), m_prompter(services.prompter)
{
    setObjectName(QStringLiteral("contentView"));
    setFont(SettingsFonts::body());
    if (m_prompter == nullptr) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>();
        m_prompter = m_ownPrompter.get();
    }
    m_controller = std::make_unique<HistoryBrowserController>(store, settings);
    m_days = new DayListModel(store, this);
    m_items = new ItemListModel(this);

    auto* splitter = new DividedSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("historySplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    splitter->addWidget(makeSidebar());
    splitter->addWidget(makeDetailPane());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({sidebarInitialWidth, 1200 - sidebarInitialWidth});

    ContentViewServices embedded = services;
    embedded.settings = &settings;
    embedded.store = &store;
    embedded.prompter = m_prompter;
    m_settingsView = new SettingsView(embedded, true, m_detail);
    m_detail->insertWidget(0, m_settingsView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    connect(m_controller.get(), &HistoryBrowserController::changed, this, &ContentView::sync);
    connect(&store, &ClipboardStore::itemsChanged, m_days, &DayListModel::reloadCounts);
    connect(&settings, &AppSettings::changed, this, &ContentView::updateRowStyle);

    ThemeApplier::follow(this, settings);
    updateSymbols();
    updateRowStyle();
    sync();
}

ContentView::~ContentView()
{
    // An open sheet goes first, while the controller it reports to still exists.
    delete m_sheet;
}

QWidget* ContentView::makeSidebar()
{
    auto* sidebar = new ThemedBackgroundWidget(BackgroundSurface::sidebar, m_settings, this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setMinimumWidth(sidebarMinimumWidth);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(sidebarPadding, sidebarPadding, sidebarPadding, sidebarPadding);
    layout->setSpacing(sidebarSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 4, 0, 0);
    auto* title = new QLabel(QStringLiteral("Explorer"), sidebar);
    title->setFont(SettingsFonts::font(15, QFont::DemiBold));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* settingsButton = new QToolButton(sidebar);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setAutoRaise(true);
    settingsButton->setCursor(Qt::PointingHandCursor);
    settingsButton->setToolTip(QStringLiteral("Open Settings (Ctrl+,)"));
    settingsButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settingsButton->setIconSize(QSize(settingsSymbolSize + 3, settingsSymbolSize + 3));
    connect(settingsButton, &QToolButton::clicked, this, [this] { m_controller->openSettings(); });
    titleRow->addWidget(settingsButton);
    m_settingsButton = settingsButton;
    layout->addLayout(titleRow);

    m_search = new QLineEdit(sidebar);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search your copied items"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(30);
    m_search->addAction(new QAction(m_search), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setSearchText(text); });
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    m_sidebarContent = new QStackedWidget(sidebar);
    m_dayList = new QListView(m_sidebarContent);
    m_dayList->setObjectName(QStringLiteral("dayList"));
    m_dayList->setModel(m_days);
    m_dayList->setItemDelegate(new DayListDelegate(m_settings, m_dayList));
    m_dayList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dayList->setFrameShape(QFrame::NoFrame);
    m_dayList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_dayList->setUniformItemSizes(true);
    m_dayList->setMouseTracking(true);
    m_dayList->setAutoFillBackground(false);
    m_dayList->viewport()->setAutoFillBackground(false);
    connect(m_dayList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_isSyncing) {
            return;
        }
        const QModelIndexList selected = m_dayList->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) {
            m_controller->selectDay(selected.first().data(DayListModel::DayRole).toDateTime());
        }
    });
    m_sidebarContent->addWidget(m_dayList);

    m_noHistory = new EmptyStatePanel(
        QStringLiteral("star.hexagon.fill"), QStringLiteral("No Clipboard History"),
        QStringLiteral("Copied text will appear here automatically."), m_sidebarContent);
    m_noHistory->setObjectName(QStringLiteral("noHistoryState"));
    m_sidebarContent->addWidget(m_noHistory);
    layout->addWidget(m_sidebarContent, 1);
    return sidebar;
}

QWidget* ContentView::makeDetailPane()
{
    auto* pane = new ThemedBackgroundWidget(BackgroundSurface::contentPane, m_settings, this);
    pane->setObjectName(QStringLiteral("contentPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new QStackedWidget(pane);
    layout->addWidget(m_detail);

    m_noDaySelected = new EmptyStatePanel(
        QStringLiteral("calendar"), QStringLiteral("Select a Date"),
        QStringLiteral("Choose a date on the left to view clipboard history."), m_detail);
    m_noDaySelected->setObjectName(QStringLiteral("noDaySelectedState"));
    m_detail->addWidget(m_noDaySelected);
    m_dayPage = makeDayPage();
    m_detail->addWidget(m_dayPage);
    return pane;
}

QWidget* ContentView::makeDayPage()
{
    auto* page = new QWidget(m_detail);
    page->setObjectName(QStringLiteral("dayPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(panePadding, panePadding, panePadding, 0);
    layout->setSpacing(paneSpacing);

    auto* header = new QVBoxLayout;
    header->setSpacing(headerSpacing);
    auto* headerRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_dayTitle = new QLabel(page);
    m_dayTitle->setObjectName(QStringLiteral("dayTitle"));
    m_dayTitle->setFont(SettingsFonts::largeTitle());
    titles->addWidget(m_dayTitle);
    m_dayCount = new SecondaryLabel(QString(), page);
    m_dayCount->setObjectName(QStringLiteral("dayCount"));
    titles->addWidget(m_dayCount);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);

    m_selectButton = makeButton(QStringLiteral("Select"), QStringLiteral("selectButton"), page);
    connect(m_selectButton, &QAbstractButton::clicked, this,
            [this] { m_controller->enterSelectionMode(); });
    headerRow->addWidget(m_selectButton);
    m_selectionToolbar = makeSelectionToolbar(page);
    headerRow->addWidget(m_selectionToolbar);
    header->addLayout(headerRow);

    m_selectionHint =
        new SecondaryLabel(QStringLiteral("Select items to mask, unmask, or delete."), page);
    m_selectionHint->setObjectName(QStringLiteral("selectionHint"));
    m_selectionHint->setFont(SettingsFonts::caption());
    header->addWidget(m_selectionHint);
    layout->addLayout(header);

    m_dayContent = new QStackedWidget(page);
    m_itemList = new HistoryItemListView(*m_items, m_dayContent);
    m_itemList->setObjectName(QStringLiteral("itemList"));
    connectItemList();
    m_dayContent->addWidget(m_itemList);
    m_noItems = new EmptyStatePanel(QStringLiteral("tray"), QString(), QString(), m_dayContent);
    m_noItems->setObjectName(QStringLiteral("noItemsState"));
    m_dayContent->addWidget(m_noItems);
    layout->addWidget(m_dayContent, 1);
    return page;
}

QWidget* ContentView::makeSelectionToolbar(QWidget* parent)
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

    m_maskButton =
        makeButton(QStringLiteral("Mask Selected"), QStringLiteral("maskSelectedButton"), toolbar);
    connect(m_maskButton, &QAbstractButton::clicked, this,
            [this] { m_controller->maskSelected(); });
    row->addWidget(m_maskButton);

    m_unmaskButton = makeButton(QStringLiteral("Unmask Selected"),
                                QStringLiteral("unmaskSelectedButton"), toolbar);
    connect(m_unmaskButton, &QAbstractButton::clicked, this,
            [this] { m_controller->unmaskSelected(); });
    row->addWidget(m_unmaskButton);

    m_deleteButton = makeButton(QStringLiteral("Delete Selected"),
                                QStringLiteral("deleteSelectedButton"), toolbar);
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        m_controller->requestDeleteSelected();
        askDeleteConfirmation();
    });
    row->addWidget(m_deleteButton);

    auto* cancel =
        makeButton(QStringLiteral("Cancel"), QStringLiteral("cancelSelectionButton"), toolbar);
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_controller->exitSelectionMode(); });
    row->addWidget(cancel);
    return toolbar;
}

void ContentView::connectItemList()
{
    HistoryBrowserController* controller = m_controller.get();
    connect(m_itemList, &HistoryItemListView::copyRequested, controller,
            &HistoryBrowserController::copy);
    connect(m_itemList, &HistoryItemListView::openRequested, controller,
            &HistoryBrowserController::present);
    connect(m_itemList, &HistoryItemListView::selectionToggleRequested, controller,
            &HistoryBrowserController::toggleSelection);
    connect(m_itemList, &HistoryItemListView::sensitiveToggleRequested, controller,
            &HistoryBrowserController::toggleSensitive);
    connect(m_itemList, &HistoryItemListView::deleteRequested, this,
            [this](const ClipboardItem& item) {
                m_controller->requestDelete(item);
                askDeleteConfirmation();
            });
}

void ContentView::askDeleteConfirmation()
{
    if (!m_controller->isDeleteConfirmationShown()) {
        return;
    }
    const Confirmation question{m_controller->deleteConfirmationTitle(),
                                QStringLiteral("This cannot be undone."), QStringLiteral("Delete"),
                                true};
    if (m_prompter->confirm(window(), question)) {
        m_controller->deletePendingItems();
    } else {
        m_controller->cancelDelete();
    }
}

void ContentView::sync()
{
    const HistoryBrowserController& c = *m_controller;
    m_isSyncing = true;

    if (m_search->text() != c.searchText()) {
        m_search->setText(c.searchText());
    }
    m_days->setDays(c.filteredDays());
    m_sidebarContent->setCurrentWidget(
        c.filteredDays().isEmpty() ? static_cast<QWidget*>(m_noHistory) : m_dayList);
    syncDaySelection();

    if (c.isShowingSettings()) {
        m_detail->setCurrentWidget(m_settingsView);
    } else if (!c.selectedDay()) {
        m_detail->setCurrentWidget(m_noDaySelected);
    } else {
        m_detail->setCurrentWidget(m_dayPage);
    }

    const QList<ClipboardItem>& items = c.itemsForSelectedDay();
    if (c.selectedDay()) {
        m_dayTitle->setText(HistoryLabels::dayLabel(*c.selectedDay()));
    }
    m_dayCount->setText(HistoryLabels::countLabel(items.size()));
    m_selectButton->setVisible(!c.isSelectionMode());
    m_selectButton->setEnabled(!items.isEmpty());
    m_selectionToolbar->setVisible(c.isSelectionMode());
    m_selectionHint->setVisible(c.isSelectionMode());
    m_selectedCount->setText(QStringLiteral("%1 selected").arg(c.selectedItemIDs().size()));
    const bool hasSelection = !c.selectedItemIDs().isEmpty();
    m_maskButton->setEnabled(hasSelection);
    m_unmaskButton->setEnabled(hasSelection);
    m_deleteButton->setEnabled(hasSelection);

    m_items->setItems(items);
    if (items.isEmpty()) {
        if (c.searchText().isEmpty()) {
            m_noItems->setTexts(QStringLiteral("No Items for This Date"),
                                QStringLiteral("Clipboard entries for this day will appear here."));
        } else {
            m_noItems->setTexts(QStringLiteral("No Matches"),
                                QStringLiteral("No clipboard items match the current search."));
        }
        m_dayContent->setCurrentWidget(m_noItems);
    } else {
        m_dayContent->setCurrentWidget(m_itemList);
    }
    m_itemList->setSelectedItemIDs(c.selectedItemIDs());
    updateRowStyle();

    m_isSyncing = false;
    syncSheet();
}

void ContentView::syncDaySelection()
{
    QItemSelectionModel* selection = m_dayList->selectionModel();
    const std::optional<QDateTime>& day = m_controller->selectedDay();
    const int row = day ? m_days->rowOf(*day) : -1;
    if (row < 0) {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_days->index(row);
    if (!selection->isSelected(index)) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_dayList->scrollTo(index);
    }
}

void ContentView::syncSheet()
{
    const std::optional<ClipboardItem>& presented = m_controller->presentedItem();
    if (!presented) {
        if (m_sheet) {
            m_sheet->close();
        }
        return;
    }
    if (m_sheet) {
        return;
    }
    const ColorScheme scheme = Colors::colorScheme(*this);
    const ClipboardItem item = *presented;
    m_sheet = new ClipboardDetailSheet(
        item, m_controller->searchText(), Colors::accent(m_settings.accentColorChoice(), scheme),
        Colors::accentForeground(m_settings.accentColorChoice()),
        [this, item] { m_controller->copy(item); }, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        m_controller->dismissPresentedItem();
    });
    m_sheet->open();
}

void ContentView::updateRowStyle()
{
    const ColorScheme scheme = Colors::colorScheme(*this);
    HistoryRowStyle style;
    style.query = m_controller->searchText();
    style.previewLines = rawValue(m_settings.previewLineCount());
    style.fontSize = pointSize(m_settings.fontSizeChoice());
    style.accentColor = Colors::accent(m_settings.accentColorChoice(), scheme);
    style.accentForegroundColor = Colors::accentForeground(m_settings.accentColorChoice());
    style.colorScheme = scheme;
    style.textColor = palette().color(QPalette::Text);
    style.isSelectionMode = m_controller->isSelectionMode();
    m_itemList->setRowStyle(style);
}

void ContentView::updateSymbols()
{
    const ColorScheme scheme = Colors::colorScheme(*this);
    const QColor secondary = Colors::secondaryLabel(scheme);
    m_settingsButton->setIcon(
        Icons::icon(QStringLiteral("gearshape"), secondary, settingsSymbolSize));
    m_selectButton->setIcon(Icons::icon(QStringLiteral("checklist"),
                                        palette().color(QPalette::ButtonText), buttonSymbolSize));
    m_search->actions().constFirst()->setIcon(
        Icons::icon(QStringLiteral("magnifyingglass"), secondary, searchSymbolSize));
    QPalette destructive;
    destructive.setColor(QPalette::ButtonText, Colors::toQColor(ThemePalette::systemRed(scheme)));
    m_deleteButton->setPalette(destructive);
}

bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::FocusIn) {
        m_controller->keepSearchIndexWarm(true);
    } else if (watched == m_search && event->type() == QEvent::FocusOut) {
        m_controller->keepSearchIndexWarm(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateSymbols();
        updateRowStyle();
    }
}
