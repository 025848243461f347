// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class EmptyStatePanel;
class HistoryBrowserController;
class HistoryItemListView;
class ItemListModel;
class LiveAnnouncement;
class QAbstractButton;
class QLabel;
class QStackedWidget;

// The selected day in the detail pane: its header with the item count, the
// "Select" button or the selection toolbar, and its item list or an empty
// state.
class DayPage : public QWidget
{
    Q_OBJECT

public:
    DayPage(ItemListModel& items, QWidget* parent = nullptr);

    HistoryItemListView* itemList() const { return m_itemList; }

    // Shows the controller's state; the item model is filled by its owner.
    void reflect(const HistoryBrowserController& controller);

Q_SIGNALS:
    void selectRequested();
    void maskRequested();
    void unmaskRequested();
    void deleteRequested();
    void cancelRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSelectionToolbar(QWidget* parent);
    void updateSymbols();

    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QAbstractButton* m_selectButton = nullptr;
    QWidget* m_selectionToolbar = nullptr;
    QLabel* m_selectedCount = nullptr;
    QAbstractButton* m_maskButton = nullptr;
    QAbstractButton* m_unmaskButton = nullptr;
    QAbstractButton* m_deleteButton = nullptr;
    QLabel* m_selectionHint = nullptr;
    QStackedWidget* m_content = nullptr;
    HistoryItemListView* m_itemList = nullptr;
    EmptyStatePanel* m_noItems = nullptr;
    LiveAnnouncement* m_copyAnnouncement = nullptr;
};
