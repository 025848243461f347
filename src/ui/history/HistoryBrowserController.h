// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"
#include "ui/history/HistorySearchIndex.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <optional>

class AppSettings;
class ClipboardStore;

// The state of the history browser and the rules that react to the user, the
// store and the settings, kept apart from the widgets so that each rule can be
// checked without painting. Every action ends with one changed() signal; a
// store change caused by an action is taken in after the action is complete.
class HistoryBrowserController : public QObject
{
    Q_OBJECT

public:
    // Reads the day list and selects the first day, as the first showing does.
    HistoryBrowserController(ClipboardStore& store, AppSettings& settings,
                             QObject* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    const std::optional<QDateTime>& selectedDay() const { return m_selectedDay; }
    bool isShowingSettings() const { return m_showingSettings; }
    bool isSelectionMode() const { return m_isSelectionMode; }
    const QSet<QUuid>& selectedItemIDs() const { return m_selectedItemIDs; }
    const QSet<QUuid>& pendingDeleteIDs() const { return m_pendingDeleteIDs; }
    bool isDeleteConfirmationShown() const { return m_showDeleteConfirmation; }
    const std::optional<ClipboardItem>& presentedItem() const { return m_presentedItem; }

    // Days with items, newest first, kept to those matching the search.
    const QList<QDateTime>& filteredDays() const { return m_filteredDays; }
    // The selected day's items, newest first, kept to those matching the search.
    // Without a search a day is shown in two steps: first the newest items, as
    // many as fill the tallest screen, then the rest, read ahead in parts
    // (readAheadOfDay(), once the list is drawn) and shown all at once, so that
    // the list lays out its rows once.
    const QList<ClipboardItem>& itemsForSelectedDay() const { return m_itemsForSelectedDay; }
    // Whether the selected day has older items than those shown so far.
    bool hasRestOfDay() const { return m_restOfDayPending; }
    // Reads the next part of the rest; when that was the last, shows the rest.
    void readAheadOfDay();
    // Reads what is left of the rest, and shows it.
    void readRestOfDay();
    // How many items the selected day shows once read whole.
    qint64 selectedDayItemCount() const;
    // "Delete 1 Clipboard Item?", "Delete 3 Clipboard Items?".
    QString deleteConfirmationTitle() const;

    void setSearchText(const QString& text);
    void selectDay(const std::optional<QDateTime>& day);
    void openSettings();

    void enterSelectionMode();
    void toggleSelection(const ClipboardItem& item);
    void exitSelectionMode();
    void maskSelected();
    void unmaskSelected();

    // Each asks for the delete confirmation (isDeleteConfirmationShown());
    // the answer is deletePendingItems() or cancelDelete().
    void requestDeleteSelected();
    void requestDelete(const ClipboardItem& item);
    void deletePendingItems();
    void cancelDelete();

    void toggleSensitive(const ClipboardItem& item);
    void copy(const ClipboardItem& item);
    void present(const ClipboardItem& item);
    void dismissPresentedItem();

    // The reaction rules, public so that they can be checked one by one.
    // Answers whether it selected another day, whose items it then read.
    bool initializeSelection();
    void removeDeletedIDsFromSelection();

    // Re-reads the day list and what the selected day shows; runs after every
    // change of the settings, and of the store when it cannot say what changed.
    void rebuild();
    // Takes in a change of the store by what it changed: an added item goes
    // into its day, removed ids leave theirs. Same result as rebuild().
    void follow(const HistoryChange& change);

    // While kept warm (the search field has the focus), the history a search
    // reads is read ahead in short slices whenever the event loop is idle, so
    // that the first keystroke after a change of the store need not read it.
    void keepSearchIndexWarm(bool keep);
    bool isReadingAhead() const { return m_readAhead.isActive(); }

Q_SIGNALS:
    void changed();

private:
    class ActionScope;

    void readDays();
    void readItems();
    // Answers whether the day is now read whole.
    bool readPartOfDay();
    void showRestOfDay();
    void addItem(const ClipboardItem& item);
    // Drops the days the items leave empty, after one count each.
    void removeItems(const HistoryChange::Removed& removed);
    void readAheadSlice();
    QString normalizedQuery() const;

    ClipboardStore& m_store;
    HistorySearchIndex m_searchIndex;
    QTimer m_readAhead;
    bool m_keepSearchIndexWarm = false;
    int m_actionDepth = 0;
    bool m_rebuildPending = false;
    // The store's changes announced during an action, merged.
    std::optional<HistoryChange> m_pendingChange;

    QString m_searchText;
    std::optional<QDateTime> m_selectedDay;
    bool m_showingSettings = false;
    std::optional<ClipboardItem> m_presentedItem;
    bool m_isSelectionMode = false;
    QSet<QUuid> m_selectedItemIDs;
    QSet<QUuid> m_pendingDeleteIDs;
    bool m_showDeleteConfirmation = false;

    QList<QDateTime> m_dayBuckets;
    QList<QDateTime> m_filteredDays;
    QList<ClipboardItem> m_itemsForSelectedDay;
    bool m_restOfDayPending = false;
    // The rest of the selected day read so far, not shown yet; it follows the
    // store's changes as the items shown do.
    QList<ClipboardItem> m_restOfDay;
    // The day whose items were read whole without a search: read again, it
    // keeps every row, so that the list keeps its place.
    std::optional<QDateTime> m_wholeDayRead;
};
