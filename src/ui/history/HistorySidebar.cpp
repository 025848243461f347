// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistorySidebar.h"

#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/history/DayListDelegate.h"
#include "ui/history/DayListModel.h"
#include "ui/history/EmptyStatePanel.h"
#include "ui/settings/SettingsFonts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the sidebar as a column of title row, search field and a stack that shows either the day
// list or an empty state. User input leaves as signals: typed text, focus changes of the field, a
// chosen day and the settings button. State comes back through reflect(), which raises m_isShowing
// so that the selection it sets is not reported as a choice of the user. The icons are drawn in a
// colour taken from the current scheme, so they are made again when the palette changes.
constexpr int padding = 12;
constexpr int spacing = 10;
constexpr int settingsSymbolSize = 15;
constexpr int searchSymbolSize = 14;
constexpr int searchFieldHeight = 30;

} // namespace

HistorySidebar::HistorySidebar(DayListModel& days, AppSettings& settings, QWidget* parent)
    : ThemedBackgroundWidget(BackgroundSurface::sidebar, settings, parent), m_days(days),
      m_settings(settings)
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(minimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    layout->addWidget(makeTitleRow());

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Search your copied items"));
    m_search->setAccessibleName(tr("Search"));
    m_search->setClearButtonEnabled(true);
    // The field's symbol buttons are read out too, so they need names; Qt names
    // its clear button's action this way since 5.2.
    if (auto* clear = m_search->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(tr("Clear"));
    }
    m_search->setMinimumHeight(searchFieldHeight);
    // updateSymbols() takes the field's first action as the magnifier, so an action added ahead of
    // this one would get that icon instead.
    m_search->addAction(new QAction(tr("Search"), m_search), QLineEdit::LeadingPosition);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &HistorySidebar::searchTextChanged);
    layout->addWidget(m_search);

    m_content = new QStackedWidget(this);
    // Needs m_content to exist. As the first page added, the day list is the one shown until
    // reflect() picks a page.
    makeDayList();
    m_noHistory =
        new EmptyStatePanel(QStringLiteral("star.hexagon.fill"), tr("No Clipboard History"),
                            tr("Copied text will appear here automatically."), m_content);
    m_noHistory->setObjectName(QStringLiteral("noHistoryState"));
    m_content->addWidget(m_noHistory);
    layout->addWidget(m_content, 1);

    // Must follow the creation of both the settings button and the search action, as it sets their
    // icons through the members.
    updateSymbols();
}

QWidget* HistorySidebar::makeTitleRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // These add to the sidebar's own padding of 12, so the title starts 18 pixels from the left
    // edge and 16 from the top.
    layout->setContentsMargins(6, 4, 0, 0);
    auto* title = new QLabel(tr("Explorer"), row);
    title->setFont(SettingsFonts::font(15, QFont::DemiBold));
    layout->addWidget(title);
    layout->addStretch(1);

    auto* settingsButton = new QToolButton(row);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setAutoRaise(true);
    settingsButton->setCursor(Qt::PointingHandCursor);
    settingsButton->setToolTip(tr("Open Settings (Ctrl+,)"));
    settingsButton->setAccessibleName(tr("Settings"));
    settingsButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // An 18 pixel icon area for the 15 pixel symbol.
    settingsButton->setIconSize(QSize(settingsSymbolSize + 3, settingsSymbolSize + 3));
    connect(settingsButton, &QToolButton::clicked, this, &HistorySidebar::settingsRequested);
    layout->addWidget(settingsButton);
    m_settingsButton = settingsButton;
    return row;
}

void HistorySidebar::makeDayList()
{
    m_dayList = new QListView(m_content);
    m_dayList->setObjectName(QStringLiteral("dayList"));
    m_dayList->setAccessibleName(tr("Days"));
    m_dayList->setModel(&m_days);
    m_dayList->setItemDelegate(new DayListDelegate(m_settings, m_dayList));
    m_dayList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dayList->setFrameShape(QFrame::NoFrame);
    m_dayList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view take one row's size for the whole list, so the delegate has to give each row
    // the same height.
    m_dayList->setUniformItemSizes(true);
    m_dayList->setMouseTracking(true);
    m_dayList->setAutoFillBackground(false);
    // The viewport is a widget of its own, so it has to stop filling too before the sidebar's
    // background can show through.
    m_dayList->viewport()->setAutoFillBackground(false);
    // The selection model comes with setModel(), so this connection must be made after it and
    // would have to be made again for another model.
    connect(m_dayList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_isShowing) {
            return;
        }
        const QModelIndexList selected = m_dayList->selectionModel()->selectedIndexes();
        // Clearing the selection also ends up here, and chooses no day.
        if (!selected.isEmpty()) {
            Q_EMIT dayChosen(selected.first().data(DayListModel::DayRole).toDateTime());
        }
    });
    m_content->addWidget(m_dayList);
}

void HistorySidebar::reflect(const QString& searchText, const std::optional<QDateTime>& selectedDay)
{
    m_isShowing = true;
    // Setting an equal text again would move the cursor to the end and drop the undo history while
    // the user is typing.
    if (m_search->text() != searchText) {
        m_search->setText(searchText);
    }
    // The two pages have different pointer types; the cast gives the conditional a common one.
    m_content->setCurrentWidget(m_days.rowCount() == 0 ? static_cast<QWidget*>(m_noHistory)
                                                       : m_dayList);
    QItemSelectionModel* selection = m_dayList->selectionModel();
    const int row = selectedDay ? m_days.rowOf(*selectedDay) : -1;
    if (row < 0) {
        selection->clearSelection();
        // The selection is already empty, so only the current index is reset here.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (const QModelIndex index = m_days.index(row); !selection->isSelected(index)) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_dayList->scrollTo(index);
    }
    // The selection signals run their slot at once, so they have all been ignored by the time the
    // flag drops.
    m_isShowing = false;
}

void HistorySidebar::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, the next key typed replaces it.
    m_search->selectAll();
}

void HistorySidebar::changeEvent(QEvent* event)
{
    ThemedBackgroundWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateSymbols();
    }
}

bool HistorySidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        Q_EMIT searchFocusChanged(event->type() == QEvent::FocusIn);
    }
    // The focus events are only observed; the base class decides whether to consume them.
    return ThemedBackgroundWidget::eventFilter(watched, event);
}

void HistorySidebar::updateSymbols()
{
    const QColor secondary = Colors::secondaryLabel(Colors::colorScheme(*this));
    m_settingsButton->setIcon(
        Icons::icon(QStringLiteral("gearshape"), secondary, settingsSymbolSize));
    m_search->actions().constFirst()->setIcon(
        Icons::icon(QStringLiteral("magnifyingglass"), secondary, searchSymbolSize));
}
