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
class EmptyStatePanel;
class HistoryBrowserController;
class HistoryItemListView;
class ItemListModel;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
struct HistoryRowStyle;

// What the history browser works with; anything left null is the program's
// own (the shared settings and store, file dialogs, message boxes). The
// prompter also asks the delete confirmation.
using ContentViewServices = SettingsViewServices;

// The main window's content: a sidebar with the search field and the days
// that hold items, and a pane with the embedded settings screen, an empty
// state, or the selected day with its item list and selection tools. It shows
// what the controller decides and hands every user action to it.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 260;

    ContentView(ClipboardStore& store, AppSettings& settings, QWidget* parent = nullptr);
    explicit ContentView(const ContentViewServices& services, QWidget* parent = nullptr);
    ~ContentView() override;

    HistoryBrowserController& controller() { return *m_controller; }

    QLineEdit* searchField() const { return m_search; }
    QListView* dayList() const { return m_dayList; }
    DayListModel& dayListModel() const { return *m_days; }
    HistoryItemListView* itemList() const { return m_itemList; }
    ItemListModel& itemListModel() const { return *m_items; }
    SettingsView* settingsView() const { return m_settingsView; }
    // The open detail sheet, if any.
    ClipboardDetailSheet* presentedSheet() const { return m_sheet; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContentView(const ContentViewServices& services, AppSettings& settings, ClipboardStore& store,
                QWidget* parent);

    QWidget* makeSidebar();
    QWidget* makeDetailPane();
    QWidget* makeDayPage();
    QWidget* makeSelectionToolbar(QWidget* parent);
    void connectItemList();

    void sync();
    void syncDaySelection();
    void syncSheet();
    void updateRowStyle();
    void updateSymbols();
    void askDeleteConfirmation();

    AppSettings& m_settings;
    ClipboardStore& m_store;
    std::unique_ptr<ConfirmationPrompter> m_ownPrompter;
    ConfirmationPrompter* m_prompter = nullptr;
    std::unique_ptr<HistoryBrowserController> m_controller;
    bool m_isSyncing = false;

    DayListModel* m_days = nullptr;
    ItemListModel* m_items = nullptr;

    QAbstractButton* m_settingsButton = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_sidebarContent = nullptr;
    QListView* m_dayList = nullptr;
    EmptyStatePanel* m_noHistory = nullptr;

    QStackedWidget* m_detail = nullptr;
    SettingsView* m_settingsView = nullptr;
    EmptyStatePanel* m_noDaySelected = nullptr;
    QWidget* m_dayPage = nullptr;
    QLabel* m_dayTitle = nullptr;
    QLabel* m_dayCount = nullptr;
    QAbstractButton* m_selectButton = nullptr;
    QWidget* m_selectionToolbar = nullptr;
    QLabel* m_selectedCount = nullptr;
    QAbstractButton* m_maskButton = nullptr;
    QAbstractButton* m_unmaskButton = nullptr;
    QAbstractButton* m_deleteButton = nullptr;
    QLabel* m_selectionHint = nullptr;
    QStackedWidget* m_dayContent = nullptr;
    HistoryItemListView* m_itemList = nullptr;
    EmptyStatePanel* m_noItems = nullptr;

    QPointer<ClipboardDetailSheet> m_sheet;
};
