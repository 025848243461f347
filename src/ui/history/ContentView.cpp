// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/ContentView.h"

#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/common/ThemeApplier.h"
#include "ui/common/ThemedBackgroundWidget.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/DayListModel.h"
#include "ui/history/DayPage.h"
#include "ui/history/EmptyStatePanel.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/HistoryKeyboard.h"
#include "ui/history/HistorySidebar.h"
#include "ui/history/ItemListModel.h"
#include "ui/settings/ConfirmationPrompter.h"
#include "ui/settings/MessageBoxPrompter.h"
#include "ui/settings/SettingsFonts.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int sidebarInitialWidth = 290;

// The services hold pointers that may be null, while the view works with references; this and
// storeOf() settle which object is meant before the members are bound.
AppSettings& settingsOf(const ContentViewServices& services)
{
    return services.settings != nullptr ? *services.settings : AppSettings::shared();
}

ClipboardStore& storeOf(const ContentViewServices& services)
{
    return services.store != nullptr ? *services.store : ClipboardStore::shared();
}

ContentViewServices withStore(ClipboardStore& store, AppSettings& settings)
{
    ContentViewServices services;
    services.settings = &settings;
    services.store = &store;
    return services;
}

// The line between the sidebar and the pane, drawn in the text colour of the
// current appearance rather than as the style's raised handle.
class DividerHandle final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // The window colour goes down first because the line colour is only 12 % opaque and would
    // otherwise blend with whatever was painted there before.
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
    // QSplitter calls this for the handles it needs as widgets are added, so overriding it is
    // enough to get the custom line.
    QSplitterHandle* createHandle() override { return new DividerHandle(orientation(), this); }
};

} // namespace

ContentView::ContentView(ClipboardStore& store, AppSettings& settings, QWidget* parent)
    : ContentView(withStore(store, settings), parent)
{
}

ContentView::ContentView(const ContentViewServices& services, QWidget* parent)
    : ContentView(services, settingsOf(services), storeOf(services), parent)
{
}

// The public constructors end here with settings and store already resolved. The controller and
// the two models are made before the widgets that show them, and the widgets before the
// connections, which read the member pointers.
ContentView::ContentView(const ContentViewServices& services, AppSettings& settings,
                         ClipboardStore& store, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store), m_prompter(services.prompter)
{
    setObjectName(QStringLiteral("contentView"));
    setFont(SettingsFonts::body());
    // From here on m_prompter is never null: it points either at the caller's prompter, which must
    // outlive the view, or at the one owned here.
    if (m_prompter == nullptr) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>();
        m_prompter = m_ownPrompter.get();
    }
    // The settings screen is built later from this copy. Writing the resolved objects into it
    // makes that screen use the same settings, store and prompter as the history.
    m_embeddedServices = services;
    m_embeddedServices.settings = &m_settings;
    m_embeddedServices.store = &m_store;
    m_embeddedServices.prompter = m_prompter;
    m_controller = std::make_unique<HistoryBrowserController>(store, settings);
    m_days = new DayListModel(store, this);
    m_items = new ItemListModel(this);

    auto* splitter = new DividedSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("historySplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    m_sidebar = new HistorySidebar(*m_days, settings, splitter);
    splitter->addWidget(m_sidebar);
    // makeDetailPane() also sets m_detail, m_noDaySelected and m_dayPage, so it has to run before
    // the keyboard handling and the connections below.
    splitter->addWidget(makeDetailPane());
    // Only the pane, at index 1, grows with the window. The sizes 290 and 910 are a starting
    // proportion that the splitter fits to its real width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({sidebarInitialWidth, 1200 - sidebarInitialWidth});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, m_sidebar, &HistorySidebar::focusSearch);
    new HistoryKeyboard(
        QList<QWidget*>{m_sidebar->searchField(), m_sidebar->dayList(), m_dayPage->itemList()},
        this);
    connectSidebar();
    connectDayPage();
    connect(m_controller.get(), &HistoryBrowserController::changed, this, &ContentView::sync);
    connect(m_items, &ItemListModel::moreWanted, m_controller.get(),
            &HistoryBrowserController::readRestOfDay);
    connect(m_items, &ItemListModel::prefetchWanted, m_controller.get(),
            &HistoryBrowserController::readAheadOfDay);
    // The counts follow the store directly instead of waiting for sync(): setDays() leaves an
    // unchanged list of days alone, so a copy on a day already listed would not move its count.
    connect(&store, &ClipboardStore::itemsChanged, m_days,
            [this] { m_days->follow(m_store.lastChange()); });
    connect(&settings, &AppSettings::changed, this, &ContentView::updateRowStyle);

    ThemeApplier::follow(this, settings);
    // Otherwise sync() runs only when the controller reports a change, so the starting state has
    // to be shown by hand.
    sync();
}

// Members such as the controller are destroyed before QWidget deletes its children. A sheet left
// to its parent would therefore outlive the controller that its finished handler calls.
ContentView::~ContentView()
{
    // An open sheet goes first, while the controller it reports to still exists.
    delete m_sheet;
}

QLineEdit* ContentView::searchField() const
{
    return m_sidebar->searchField();
}

QListView* ContentView::dayList() const
{
    return m_sidebar->dayList();
}

HistoryItemListView* ContentView::itemList() const
{
    return m_dayPage->itemList();
}

SettingsView* ContentView::settingsView()
{
    // Most showings of the window never open it, and building it is a good
    // part of the first showing's cost.
    if (m_settingsView == nullptr) {
        // The stack is the parent and owns the screen, so the pointer stays valid for as long as
        // the view does and later calls return the same screen.
        m_settingsView = new SettingsView(m_embeddedServices, true, m_detail);
        m_detail->addWidget(m_settingsView);
    }
    return m_settingsView;
}

// Builds the stack whose pages sync() switches between. The empty state is added first and so is
// the current page until then; the settings page joins only when settingsView() is first called.
QWidget* ContentView::makeDetailPane()
{
    auto* pane = new ThemedBackgroundWidget(BackgroundSurface::contentPane, m_settings, this);
    pane->setObjectName(QStringLiteral("contentPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new QStackedWidget(pane);
    layout->addWidget(m_detail);

    m_noDaySelected =
        new EmptyStatePanel(QStringLiteral("calendar"), tr("Select a Date"),
                            tr("Choose a date on the left to view clipboard history."), m_detail);
    m_noDaySelected->setObjectName(QStringLiteral("noDaySelectedState"));
    m_detail->addWidget(m_noDaySelected);

    m_dayPage = new DayPage(*m_items, m_detail);
    m_detail->addWidget(m_dayPage);
    return pane;
}

void ContentView::connectSidebar()
{
    HistoryBrowserController* controller = m_controller.get();
    connect(m_sidebar, &HistorySidebar::settingsRequested, controller,
            &HistoryBrowserController::openSettings);
    connect(m_sidebar, &HistorySidebar::searchTextChanged, controller,
            &HistoryBrowserController::setSearchText);
    connect(m_sidebar, &HistorySidebar::searchFocusChanged, controller,
            &HistoryBrowserController::keepSearchIndexWarm);
    connect(m_sidebar, &HistorySidebar::dayChosen, this,
            [this](const QDateTime& day) { m_controller->selectDay(day); });
}

void ContentView::connectDayPage()
{
    HistoryBrowserController* controller = m_controller.get();
    connect(m_dayPage, &DayPage::selectRequested, controller,
            &HistoryBrowserController::enterSelectionMode);
    connect(m_dayPage, &DayPage::maskRequested, controller,
            &HistoryBrowserController::maskSelected);
    connect(m_dayPage, &DayPage::unmaskRequested, controller,
            &HistoryBrowserController::unmaskSelected);
    connect(m_dayPage, &DayPage::cancelRequested, controller,
            &HistoryBrowserController::exitSelectionMode);
    // The request comes first because the question is built from what the controller holds as
    // pending; asking before it would find nothing to confirm.
    connect(m_dayPage, &DayPage::deleteRequested, this, [this] {
        m_controller->requestDeleteSelected();
        askDeleteConfirmation();
    });

    HistoryItemListView* list = m_dayPage->itemList();
    connect(list, &HistoryItemListView::copyRequested, controller, &HistoryBrowserController::copy);
    connect(list, &HistoryItemListView::openRequested, controller,
            &HistoryBrowserController::present);
    connect(list, &HistoryItemListView::selectionToggleRequested, controller,
            &HistoryBrowserController::toggleSelection);
    connect(list, &HistoryItemListView::sensitiveToggleRequested, controller,
            &HistoryBrowserController::toggleSensitive);
    connect(list, &HistoryItemListView::deleteRequested, this, [this](const ClipboardItem& item) {
        m_controller->requestDelete(item);
        askDeleteConfirmation();
    });
}

// Asks about the deletion the controller has pending and reports the answer back. Both delete
// paths, for the selection and for a single item, end here.
void ContentView::askDeleteConfirmation()
{
    // A request need not lead to a question. If the controller has none to show, nothing is asked
    // and nothing is deleted.
    if (!m_controller->isDeleteConfirmationShown()) {
        return;
    }
    const Confirmation question{m_controller->deleteConfirmationTitle(),
                                tr("This cannot be undone."), tr("Delete"), true};
    // Either answer has to reach the controller, or the items would stay pending after the
    // question is gone.
    if (m_prompter->confirm(window(), question)) {
        m_controller->deletePendingItems();
    } else {
        m_controller->cancelDelete();
    }
}

// Brings every part of the view in line with the controller, whatever it was that changed. It
// keeps no state of its own between calls, so it can run at any time after construction.
void ContentView::sync()
{
    const HistoryBrowserController& c = *m_controller;
    // The days go in before the sidebar reflects the selected one, so that the selection is
    // applied to the current list and not to the previous one.
    m_days->setDays(c.filteredDays());
    m_sidebar->reflect(c.searchText(), c.selectedDay());

    // Settings win over a selected day: with both set, the settings page is shown and the day
    // comes back once the settings are left. This is also where the settings screen gets built for
    // the first time.
    if (c.isShowingSettings()) {
        m_detail->setCurrentWidget(settingsView());
    } else if (!c.selectedDay()) {
        m_detail->setCurrentWidget(m_noDaySelected);
    } else {
        m_detail->setCurrentWidget(m_dayPage);
    }
    // The models are filled whichever page is current, so the day page is up to date when it is
    // switched to.
    m_items->setItems(c.itemsForSelectedDay());
    m_items->setHasMore(c.hasRestOfDay());
    m_dayPage->reflect(c);
    updateRowStyle();
    syncSheet();
}

// Makes the open sheet match the controller's presented item: it closes the sheet when there is no
// item, opens one when there is an item and no sheet, and otherwise leaves things as they are.
void ContentView::syncSheet()
{
    const std::optional<ClipboardItem>& presented = m_controller->presentedItem();
    if (!presented) {
        if (m_sheet) {
            // Closing makes the dialog emit finished, and the handler connected below then clears
            // m_sheet and dismisses the item.
            m_sheet->close();
        }
        return;
    }
    // A sheet already open is kept as it is, so repeated calls of sync() do not stack up sheets or
    // disturb the one being read.
    if (m_sheet) {
        return;
    }
    const ColorScheme scheme = Colors::colorScheme(*this);
    // The sheet shows the whole text; should it not be readable, the start the
    // list holds is better than nothing, and copying still reads it again.
    const ClipboardItem item = m_store.withFullContent(*presented).value_or(*presented);
    // The copy callback holds its own copy of the item, since the controller's presented item may
    // change or go while the sheet is open.
    m_sheet = new ClipboardDetailSheet(
        item, m_controller->searchText(), Colors::accent(m_settings.accentColorChoice(), scheme),
        Colors::accentForeground(m_settings.accentColorChoice()),
        [this, item] { m_controller->copy(item); },
        [this](const QUuid& id) { return m_store.loadImage(id); }, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // m_sheet is cleared before the controller is told. The dialog is only deleted later, so if
    // the dismissal leads back into syncSheet(), a pointer still set would have it close the same
    // sheet again.
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        m_controller->dismissPresentedItem();
    });
    // open() returns at once, unlike exec(), so the handler above has to be connected before it
    // and the rest of the program keeps running.
    m_sheet->open();
}

// Gathers all that a row's look depends on from the settings, the palette and the controller. It
// runs on a change of any of the three, and always builds the whole style, so no field can be left
// over from an earlier state.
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
    m_dayPage->itemList()->setRowStyle(style);
}

void ContentView::changeEvent(QEvent* event)
{
    // The base class handles the event first. The palette is watched apart from the settings
    // because the text colour and the colour scheme are taken from the widget, and can change
    // without a setting doing so.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateRowStyle();
    }
}
