// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/history/ClipboardDetailSheet.h"
#include "ui/settings/SettingsView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AppSettings;
class ClipboardStore;
class ConfirmationPrompter;
class DayListModel;
class DayPage;
class EmptyStatePanel;
class HistoryBrowserController;
class HistoryItemListView;
class HistorySidebar;
class ItemListModel;
class QLineEdit;
class QListView;
class QStackedWidget;

// What the history browser works with; anything left null is the program's
// own (the shared settings and store, file dialogs, message boxes). The
// prompter also asks the delete confirmation.
using ContentViewServices = SettingsViewServices;

// The main window's content: the sidebar with the search field and the days
// that hold items, and a pane with the embedded settings screen, an empty
// state, or the selected day. It shows what the controller decides, hands
// every user action to it, and presents the detail sheet and the delete
// confirmation.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    ContentView(ClipboardStore& store, AppSettings& settings, QWidget* parent = nullptr);
    explicit ContentView(const ContentViewServices& services, QWidget* parent = nullptr);
    ~ContentView() override;

    HistoryBrowserController& controller() { return *m_controller; }

    QLineEdit* searchField() const;
    QListView* dayList() const;
    DayListModel& dayListModel() const { return *m_days; }
    HistoryItemListView* itemList() const;
    ItemListModel& itemListModel() const { return *m_items; }
    // The embedded settings screen, built the first time it is asked for.
    SettingsView* settingsView();
    // The open detail sheet, if any.
    ClipboardDetailSheet* presentedSheet() const { return m_sheet; }

protected:
    void changeEvent(QEvent* event) override;

private:
    ContentView(const ContentViewServices& services, AppSettings& settings, ClipboardStore& store,
                QWidget* parent);

    QWidget* makeDetailPane();
    void connectSidebar();
    void connectDayPage();

    void sync();
    void syncSheet();
    void updateRowStyle();
    void askDeleteConfirmation();

    AppSettings& m_settings;
    ClipboardStore& m_store;
    std::unique_ptr<ConfirmationPrompter> m_ownPrompter;
    ConfirmationPrompter* m_prompter = nullptr;
    ContentViewServices m_embeddedServices;
    std::unique_ptr<HistoryBrowserController> m_controller;

    DayListModel* m_days = nullptr;
    ItemListModel* m_items = nullptr;
    HistorySidebar* m_sidebar = nullptr;
    QStackedWidget* m_detail = nullptr;
    SettingsView* m_settingsView = nullptr;
    EmptyStatePanel* m_noDaySelected = nullptr;
    DayPage* m_dayPage = nullptr;
    QPointer<ClipboardDetailSheet> m_sheet;
};
