// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistoryBrowserController.h"

#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "settings/AppSettings.h"
#include "ui/history/HistoryLabels.h"

#include <limits>
#include <utility>

// Groups the steps of one action: changed() is emitted once, when the
// outermost scope ends, and a rebuild asked for by the store meanwhile runs then.
class HistoryBrowserController::ActionScope
{
public:
    explicit ActionScope(HistoryBrowserController& controller) : m_controller(controller)
    {
        ++m_controller.m_actionDepth;
    }

    // Runs what the action held back. rebuild() and follow() open a scope of their own, so
    // changed() comes from that inner scope, and the early returns here keep it from being emitted
    // twice.
    ~ActionScope()
    {
        if (--m_controller.m_actionDepth > 0) {
            return;
        }
        // The rebuild goes first, since it reads everything again and drops a pending change.
        if (m_controller.m_rebuildPending) {
            m_controller.m_rebuildPending = false;
            m_controller.rebuild();
            return;
        }
        if (m_controller.m_pendingChange) {
            // Moved into a local before the call: follow() may end in rebuild(), which resets
            // m_pendingChange, and the reference passed on must outlive that.
            const HistoryChange change = *std::exchange(m_controller.m_pendingChange, std::nullopt);
            m_controller.follow(change);
            return;
        }
        Q_EMIT m_controller.changed();
    }

    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    HistoryBrowserController& m_controller;
};

namespace {

// About four milliseconds of reading per slice with a year of history.
constexpr int readAheadDaysPerSlice = 8;
// More one-line rows than the tallest screen shows: the first step of a day's
// read, which is all the first drawing of the list needs.
constexpr int firstStepItemCount = 100;
// A part of the rest takes about 7 ms to read, so that the event loop is free
// between them.
constexpr int laterStepItemCount = 2000;

} // namespace

HistoryBrowserController::HistoryBrowserController(ClipboardStore& store, AppSettings& settings,
                                                   QObject* parent)
    : QObject(parent), m_store(store), m_searchIndex(store)
{
    // A zero interval fires whenever the event loop has no other events waiting, so reading ahead
    // gives way to input and painting.
    m_readAhead.setInterval(0);
    connect(&m_readAhead, &QTimer::timeout, this, &HistoryBrowserController::readAheadSlice);

    const auto rebuildAfterAction = [this] {
        // A settings change during an action waits for the outermost scope to end, so that the
        // lists are not replaced halfway through a step.
        if (m_actionDepth > 0) {
            m_rebuildPending = true;
        } else {
            rebuild();
        }
    };
    connect(&store, &ClipboardStore::itemsChanged, this, [this] {
        const HistoryChange& change = m_store.lastChange();
        if (m_actionDepth == 0) {
            follow(change);
        } else if (m_pendingChange) {
            // Two changes in one action: simpler read again than merged.
            m_pendingChange->needsFullReload = true;
        } else {
            m_pendingChange = change;
        }
    });
    connect(&settings, &AppSettings::changed, this, rebuildAfterAction);

    // The order counts: readDays() filters m_dayBuckets, and initializeSelection() picks from the
    // result. If that selects a day, selectDay() has read its items already; with no history it
    // answers false and readItems() clears the list.
    m_dayBuckets = m_store.dayBuckets();
    readDays();
    if (!initializeSelection()) {
        readItems();
    }
}

QString HistoryBrowserController::deleteConfirmationTitle() const
{
    const qsizetype count = m_pendingDeleteIDs.size();
    return count == 1 ? tr("Delete 1 Clipboard Item?")
                      : tr("Delete %1 Clipboard Items?").arg(count);
}

void HistoryBrowserController::setSearchText(const QString& text)
{
    if (text == m_searchText) {
        return;
    }
    ActionScope scope(*this);
    m_searchText = text;
    readDays();
    // The selected day stays if it is still listed, and its items are then read again for the new
    // text.
    if (!initializeSelection()) {
        readItems();
    }
}

void HistoryBrowserController::selectDay(const std::optional<QDateTime>& day)
{
    if (day == m_selectedDay) {
        return;
    }
    ActionScope scope(*this);
    m_selectedDay = day;
    // removeDeletedIDsFromSelection() relies on this, as it looks for the selected ids in the
    // selected day alone.
    exitSelectionMode();
    if (day) {
        m_showingSettings = false;
    }
    readItems();
}

void HistoryBrowserController::openSettings()
{
    ActionScope scope(*this);
    // Set before selectDay(), which returns early when no day is selected; the scope opened here
    // still emits changed() then.
    m_showingSettings = true;
    selectDay(std::nullopt);
}

void HistoryBrowserController::enterSelectionMode()
{
    ActionScope scope(*this);
    m_isSelectionMode = true;
    m_selectedItemIDs.clear();
}

void HistoryBrowserController::toggleSelection(const ClipboardItem& item)
{
    ActionScope scope(*this);
    // QSet::remove() answers false for an id that was not in the set, which is the case for
    // inserting it.
    if (!m_selectedItemIDs.remove(item.id)) {
        m_selectedItemIDs.insert(item.id);
    }
}

void HistoryBrowserController::exitSelectionMode()
{
    ActionScope scope(*this);
    m_isSelectionMode = false;
    m_selectedItemIDs.clear();
}

void HistoryBrowserController::maskSelected()
{
    ActionScope scope(*this);
    if (!m_selectedItemIDs.isEmpty()) {
        m_store.updateSensitivity(m_selectedItemIDs, true);
    }
    // The selection is dropped before the scope ends, so a store change held back until then finds
    // no ids left to check.
    exitSelectionMode();
}

void HistoryBrowserController::unmaskSelected()
{
    ActionScope scope(*this);
    if (!m_selectedItemIDs.isEmpty()) {
        m_store.updateSensitivity(m_selectedItemIDs, false);
    }
    exitSelectionMode();
}

void HistoryBrowserController::requestDeleteSelected()
{
    if (m_selectedItemIDs.isEmpty()) {
        return;
    }
    ActionScope scope(*this);
    // A copy of the selection, so that ticking more rows before the answer does not widen what is
    // deleted.
    m_pendingDeleteIDs = m_selectedItemIDs;
    m_showDeleteConfirmation = true;
}

void HistoryBrowserController::requestDelete(const ClipboardItem& item)
{
    ActionScope scope(*this);
    m_pendingDeleteIDs = {item.id};
    m_showDeleteConfirmation = true;
}

void HistoryBrowserController::deletePendingItems()
{
    ActionScope scope(*this);
    if (!m_pendingDeleteIDs.isEmpty()) {
        m_store.deleteItems(m_pendingDeleteIDs);
    }
    // The pending ids need not be the selected ones: with A and B selected and C deleted through
    // requestDelete(), A and B stay selected. If A and B are deleted themselves, nothing is left
    // and selection mode ends.
    m_selectedItemIDs.subtract(m_pendingDeleteIDs);
    m_pendingDeleteIDs.clear();
    if (m_selectedItemIDs.isEmpty()) {
        m_isSelectionMode = false;
    }
    m_showDeleteConfirmation = false;
}

void HistoryBrowserController::cancelDelete()
{
    ActionScope scope(*this);
    m_pendingDeleteIDs.clear();
    m_showDeleteConfirmation = false;
}

void HistoryBrowserController::toggleSensitive(const ClipboardItem& item)
{
    ActionScope scope(*this);
    // The new state is the opposite of what the passed item holds; the store is not asked for its
    // current one.
    m_store.updateSensitivity(item.id, !item.isSensitive);
}

void HistoryBrowserController::copy(const ClipboardItem& item)
{
    ActionScope scope(*this);
    m_store.copyToPasteboard(item);
}

void HistoryBrowserController::present(const ClipboardItem& item)
{
    ActionScope scope(*this);
    m_presentedItem = item;
}

void HistoryBrowserController::dismissPresentedItem()
{
    ActionScope scope(*this);
    m_presentedItem.reset();
}

// Keeps the selected day while it is listed, else takes the newest listed one, or none when the
// list is empty. While the settings are shown no day is selected, so finding a day here also
// closes them.
bool HistoryBrowserController::initializeSelection()
{
    ActionScope scope(*this);
    const std::optional<QDateTime> before = m_selectedDay;
    const std::optional<QDateTime> firstDay =
        m_filteredDays.isEmpty() ? std::nullopt : std::optional(m_filteredDays.first());
    const bool isStillListed =
        m_selectedDay &&
        std::any_of(m_filteredDays.cbegin(), m_filteredDays.cend(), [this](const QDateTime& day) {
            return HistoryLabels::isSameDay(day, *m_selectedDay);
        });
    if (!isStillListed) {
        selectDay(firstDay);
    }
    // Tells the caller whether selectDay() has read the items. Going from no day to no day counts
    // as unchanged, and the caller then calls readItems() itself.
    return m_selectedDay != before;
}

void HistoryBrowserController::removeDeletedIDsFromSelection()
{
    ActionScope scope(*this);
    // Selection mode ends whenever the day changes, so every selected id
    // belongs to the selected day. Its stored items are the ones that still
    // exist, however old the day is.
    QSet<QUuid> remaining;
    if (m_selectedDay && !m_selectedItemIDs.isEmpty()) {
        for (const ClipboardItem& item : m_store.items(*m_selectedDay)) {
            if (m_selectedItemIDs.contains(item.id)) {
                remaining.insert(item.id);
            }
        }
    }
    m_selectedItemIDs = remaining;
    if (m_isSelectionMode && m_selectedItemIDs.isEmpty()) {
        m_isSelectionMode = false;
    }
}

void HistoryBrowserController::rebuild()
{
    ActionScope scope(*this);
    m_pendingChange.reset();
    // Comes before readDays(), whose search would otherwise be answered from the old history.
    m_searchIndex.invalidate();
    if (m_keepSearchIndexWarm) {
        // The timer stops itself once everything is read; after the invalidation there is
        // something to read again.
        m_readAhead.start();
    }
    const QList<QDateTime> dayBuckets = m_store.dayBuckets();
    const bool dayListChanged = dayBuckets != m_dayBuckets;
    m_dayBuckets = dayBuckets;
    readDays();
    // Asked only when the days differ: with the settings shown no day is selected, and picking one
    // here would close them on a mere settings change.
    const bool selectedAnotherDay = dayListChanged && initializeSelection();
    if (dayListChanged) {
        removeDeletedIDsFromSelection();
    }
    if (!selectedAnotherDay) {
        readItems();
    }
}

void HistoryBrowserController::follow(const HistoryChange& change)
{
    if (change.needsFullReload) {
        rebuild();
        return;
    }
    ActionScope scope(*this);
    const QList<QDateTime> daysBefore = m_dayBuckets;
    if (!change.removed.isEmpty()) {
        removeItems(change.removed);
    }
    // Masking and a thumbnail made change no search result and no day, only
    // the items shown.
    change.applyTo(m_itemsForSelectedDay);
    change.applyTo(m_restOfDay);
    m_searchIndex.applyToItems(change);
    for (const ClipboardItem& item : change.added) {
        addItem(item);
    }
    // addItem() keeps the filtered list up to date only during a search; without one it is the
    // same as the day list.
    if (normalizedQuery().isEmpty()) {
        m_filteredDays = m_dayBuckets;
    }
    if (m_dayBuckets != daysBefore) {
        initializeSelection();
        removeDeletedIDsFromSelection();
    }
}

void HistoryBrowserController::addItem(const ClipboardItem& item)
{
    const QDateTime day = HistoryChange::dayOf(item.createdAt);
    const auto newer = [&day](const QDateTime& other) {
        return other > day;
    };
    // The list runs newest first, so the first day that is not newer is the place. With days 12,
    // 10 and 8, day 11 goes in before 10, while day 10 finds itself and is not added twice.
    const auto bucket = std::find_if_not(m_dayBuckets.begin(), m_dayBuckets.end(), newer);
    if (bucket == m_dayBuckets.end() || *bucket != day) {
        m_dayBuckets.insert(bucket, day);
    }
    // The index takes the item in before dayMatches() is asked, so that a day matching through
    // this item alone gets listed.
    m_searchIndex.add(day, item);

    const QString query = normalizedQuery();
    if (!query.isEmpty()) {
        const auto listed = std::find_if_not(m_filteredDays.begin(), m_filteredDays.end(), newer);
        if ((listed == m_filteredDays.end() || *listed != day) &&
            m_searchIndex.dayMatches(day, query)) {
            m_filteredDays.insert(listed, day);
        }
    }
    if (m_selectedDay && HistoryLabels::isSameDay(*m_selectedDay, day) &&
        (query.isEmpty() || m_store.matches(item, query))) {
        // The first older item marks the place, so an item goes after others of the same time: a
        // new 7 among 9, 7, 7, 5 lands just before the 5.
        const auto position = std::find_if(
            m_itemsForSelectedDay.begin(), m_itemsForSelectedDay.end(),
            [&item](const ClipboardItem& other) { return other.createdAt < item.createdAt; });
        m_itemsForSelectedDay.insert(position, item);
    }
}

void HistoryBrowserController::removeItems(const HistoryChange::Removed& removed)
{
    const QSet<QUuid> ids = HistoryChange::removing(removed).removedIds();
    QSet<QUuid> notFound;
    QList<QDateTime> changedDays = m_searchIndex.remove(ids, notFound);
    // Both results are stored before they are combined, since || between the calls would skip the
    // second list.
    const bool removedShownItem = HistoryChange::removeFrom(m_itemsForSelectedDay, ids, notFound);
    const bool removedReadItem = HistoryChange::removeFrom(m_restOfDay, ids, notFound);
    // readItems() leaves both lists empty when no day is selected, so a removed item proves that
    // m_selectedDay holds a value.
    if ((removedShownItem || removedReadItem) && !changedDays.contains(*m_selectedDay)) {
        changedDays.append(*m_selectedDay);
    }
    // An item of a day not read so far, as the oldest that a copy's purge
    // deletes: its day is known from its time.
    for (const QUuid& id : std::as_const(notFound)) {
        const QDateTime day = HistoryChange::dayOf(removed.value(id));
        if (!changedDays.contains(day)) {
            changedDays.append(day);
        }
    }
    const QString query = normalizedQuery();
    for (const QDateTime& day : std::as_const(changedDays)) {
        if (!m_dayBuckets.contains(day)) {
            continue;
        }
        // A day without items leaves both lists. If one of five items goes and it was the only
        // match, the count is 4: the day stays in m_dayBuckets and leaves just the filtered list.
        if (m_store.itemCount(day) == 0) {
            m_dayBuckets.removeOne(day);
            m_filteredDays.removeOne(day);
        } else if (!query.isEmpty() && m_filteredDays.contains(day) &&
                   !m_searchIndex.dayMatches(day, query)) {
            m_filteredDays.removeOne(day);
        }
    }
}

void HistoryBrowserController::keepSearchIndexWarm(bool keep)
{
    // The flag outlasts the timer, which stops when all is read; rebuild() uses it to decide
    // whether to start again.
    m_keepSearchIndexWarm = keep;
    if (keep) {
        m_readAhead.start();
    } else {
        m_readAhead.stop();
    }
}

void HistoryBrowserController::readAheadSlice()
{
    if (!m_searchIndex.readAhead(m_dayBuckets, readAheadDaysPerSlice)) {
        m_readAhead.stop();
    }
}

void HistoryBrowserController::readDays()
{
    const QString query = normalizedQuery();
    m_filteredDays =
        query.isEmpty() ? m_dayBuckets : m_searchIndex.matchingDays(m_dayBuckets, query);
}

void HistoryBrowserController::readItems()
{
    m_restOfDayPending = false;
    m_restOfDay.clear();
    // Taken out at the start, so that a return which does not set it again leaves it empty. After
    // a search or a visit to another day, this day therefore begins with the short first step
    // again.
    const std::optional<QDateTime> wholeDayRead = std::exchange(m_wholeDayRead, std::nullopt);
    if (!m_selectedDay) {
        m_itemsForSelectedDay.clear();
        return;
    }
    const QString query = normalizedQuery();
    if (!query.isEmpty()) {
        m_itemsForSelectedDay = m_searchIndex.matchingItems(*m_selectedDay, query);
        return;
    }
    // The day was on show whole; reading just its first step would cut the list above the place
    // scrolled to.
    if (wholeDayRead == m_selectedDay) {
        m_itemsForSelectedDay = m_store.items(*m_selectedDay);
        m_wholeDayRead = m_selectedDay;
        return;
    }
    m_itemsForSelectedDay =
        m_store.items(*m_selectedDay, std::numeric_limits<double>::max(), firstStepItemCount);
    // A full first step may have more behind it: 40 items are the whole day, while 100 leave the
    // rest pending. For a day of exactly 100 the next part brings nothing new and ends the
    // reading.
    m_restOfDayPending = m_itemsForSelectedDay.size() == firstStepItemCount;
    if (!m_restOfDayPending) {
        m_wholeDayRead = m_selectedDay;
    }
}

void HistoryBrowserController::readAheadOfDay()
{
    // One part for each call. Until the last one, parts gather in m_restOfDay and no changed() is
    // emitted.
    if (m_restOfDayPending && readPartOfDay()) {
        showRestOfDay();
    }
}

void HistoryBrowserController::readRestOfDay()
{
    if (!m_restOfDayPending) {
        return;
    }
    while (!readPartOfDay()) {
    }
    showRestOfDay();
}

bool HistoryBrowserController::readPartOfDay()
{
    // What is held reaches down to its oldest item; others created at that
    // same time may follow it, and the part read is that much longer, so
    // that it always brings new ones.
    const QList<ClipboardItem>& held = m_restOfDay.isEmpty() ? m_itemsForSelectedDay : m_restOfDay;
    const double upTo = held.isEmpty() ? std::numeric_limits<double>::max() : held.last().createdAt;
    QSet<QUuid> heldAtUpTo;
    // The oldest item is last, so walking from the back meets those sharing its time first and
    // stops at the first newer one.
    for (auto item = held.crbegin(); item != held.crend() && item->createdAt <= upTo; ++item) {
        heldAtUpTo.insert(item->id);
    }
    // With three held items at that time the limit is 2003: at most three of those returned are
    // known already, so a full part brings at least 2000 new ones.
    const int limit = laterStepItemCount + int(heldAtUpTo.size());
    QList<ClipboardItem> part = m_store.items(*m_selectedDay, upTo, limit);
    for (ClipboardItem& item : part) {
        if (!heldAtUpTo.contains(item.id)) {
            m_restOfDay.append(std::move(item));
        }
    }
    // The skipped items count here as they do in the limit; fewer than asked for means that the
    // day has no more.
    return part.size() < limit;
}

void HistoryBrowserController::showRestOfDay()
{
    ActionScope scope(*this);
    // Cleared before the scope ends, so that whoever answers changed() sees the day as complete.
    m_restOfDayPending = false;
    m_wholeDayRead = m_selectedDay;
    // A copy may have come into both while the rest was read.
    QSet<QUuid> shown;
    for (const ClipboardItem& item : std::as_const(m_itemsForSelectedDay)) {
        shown.insert(item.id);
    }
    for (ClipboardItem& item : m_restOfDay) {
        if (!shown.contains(item.id)) {
            m_itemsForSelectedDay.append(std::move(item));
        }
    }
    m_restOfDay.clear();
}

qint64 HistoryBrowserController::selectedDayItemCount() const
{
    // A pending rest implies a selected day and no search, so the store's count for the day is the
    // total. In the other cases the list shown is complete.
    if (m_restOfDayPending) {
        return m_store.itemCount(*m_selectedDay);
    }
    return m_itemsForSelectedDay.size();
}

QString HistoryBrowserController::normalizedQuery() const
{
    return SearchRule::normalizedQuery(m_searchText);
}
