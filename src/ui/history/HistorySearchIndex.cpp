// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistorySearchIndex.h"

#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "ui/history/HistoryLabels.h"

#include <algorithm>

// Answers searches from two caches filled on demand from the store: folded days, which decide
// whether a day matches, and the plain items of one day, which give the matching rows. Both are
// keyed by the day's milliseconds, so callers must pass the same instant for a day each time. A
// change of the store has to be passed on through add(), remove() or applyToItems(), or answered
// with invalidate(), because a cached day is not read again by itself.
HistorySearchIndex::HistorySearchIndex(ClipboardStore& store) : m_store(store) {}

void HistorySearchIndex::invalidate()
{
    m_days.clear();
    m_itemsDay.reset();
    m_items.clear();
}

void HistorySearchIndex::add(const QDateTime& day, const ClipboardItem& item)
{
    const qint64 key = day.toMSecsSinceEpoch();
    const auto found = m_days.find(key);
    // A day not read yet is left alone; foldedDay() reads it whole from the store once a search
    // needs it.
    if (found != m_days.end()) {
        found->add(item);
    }
    if (m_itemsDay == key) {
        // Newest first; an item as old as others goes after them, as it was stored later.
        const auto position =
            std::find_if(m_items.begin(), m_items.end(), [&item](const ClipboardItem& other) {
                // Strictly older, so equal times are passed over: 20 added to 30, 20, 10 lands
                // just before the 10.
                return other.createdAt < item.createdAt;
            });
        m_items.insert(position, item);
    }
}

QList<QDateTime> HistorySearchIndex::remove(const QSet<QUuid>& ids, QSet<QUuid>& notFound)
{
    notFound = ids;
    QList<QDateTime> changedDays;
    // notFound doubles as the list of ids still sought, so the loop ends early once each has
    // turned up.
    for (auto day = m_days.begin(); day != m_days.end() && !notFound.isEmpty(); ++day) {
        if (day->remove(notFound)) {
            changedDays.append(QDateTime::fromMSecsSinceEpoch(day.key()));
        }
    }
    // Searches for the full ids, not what is left in notFound: an id already found in a folded day
    // may also be among the kept items.
    const bool removedItem = HistoryChange::removeFrom(m_items, ids, notFound);
    if (removedItem) {
        // Items can only have been removed if some were kept, and m_itemsDay is set whenever
        // m_items is filled.
        const QDateTime itemsDay = QDateTime::fromMSecsSinceEpoch(*m_itemsDay);
        if (!changedDays.contains(itemsDay)) {
            changedDays.append(itemsDay);
        }
    }
    return changedDays;
}

void HistorySearchIndex::applyToItems(const HistoryChange& change)
{
    change.applyTo(m_items);
}

bool HistorySearchIndex::dayMatches(const QDateTime& day, const QString& normalizedQuery)
{
    return dayMatches(day, normalizedQuery, FoldedDay::encodedQuery(normalizedQuery));
}

QList<QDateTime> HistorySearchIndex::matchingDays(const QList<QDateTime>& days,
                                                  const QString& normalizedQuery)
{
    // Encoded once here rather than again for each day.
    const std::optional<QByteArray> encodedQuery = FoldedDay::encodedQuery(normalizedQuery);
    QList<QDateTime> matching;
    for (const QDateTime& day : days) {
        if (dayMatches(day, normalizedQuery, encodedQuery)) {
            matching.append(day);
        }
    }
    return matching;
}

QList<ClipboardItem> HistorySearchIndex::matchingItems(const QDateTime& day,
                                                       const QString& normalizedQuery)
{
    QList<ClipboardItem> matching;
    for (const ClipboardItem& item : itemsOf(day)) {
        if (m_store.matches(item, normalizedQuery)) {
            matching.append(item);
        }
    }
    return matching;
}

bool HistorySearchIndex::readAhead(const QList<QDateTime>& days, int maxDays)
{
    int read = 0;
    for (const QDateTime& day : days) {
        if (m_days.contains(day.toMSecsSinceEpoch())) {
            continue;
        }
        // Checked only on meeting another unread day, so true means work is left. With maxDays 2
        // and three unread days, two are read and the third answers true; with two unread days the
        // answer is false.
        if (read == maxDays) {
            return true;
        }
        foldedDay(day);
        ++read;
    }
    return false;
}

bool HistorySearchIndex::dayMatches(const QDateTime& day, const QString& normalizedQuery,
                                    const std::optional<QByteArray>& encodedQuery)
{
    // The label comes first because it needs no read of the store.
    if (SearchRule::matches(HistoryLabels::dayLabel(day), normalizedQuery)) {
        return true;
    }
    if (!encodedQuery) {
        // Rare enough to read the day's items for.
        const QList<ClipboardItem> items = m_store.items(day);
        return std::any_of(items.cbegin(), items.cend(), [&](const ClipboardItem& item) {
            return m_store.matches(item, normalizedQuery);
        });
    }
    const FoldedDay& folded = foldedDay(day);
    if (folded.anyHolds(*encodedQuery)) {
        return true;
    }
    // No kept start holds the query, so only the rest of a cut text can.
    return std::any_of(folded.cutItemIds().cbegin(), folded.cutItemIds().cend(),
                       [&](const QUuid& id) {
                           // The passed item serves to carry the id. An item the store gives
                           // nothing for counts as no match, and any_of stops at the first hit, so
                           // no more texts are loaded than needed.
                           const std::optional<ClipboardItem> whole =
                               m_store.withFullContent(ClipboardItem{id, {}, 0.0, false, true});
                           return whole && SearchRule::matches(whole->content, normalizedQuery);
                       });
}

const FoldedDay& HistorySearchIndex::foldedDay(const QDateTime& day)
{
    const qint64 key = day.toMSecsSinceEpoch();
    auto found = m_days.constFind(key);
    if (found == m_days.constEnd()) {
        // The returned reference points into m_days, so use it before another day is inserted or
        // the index is invalidated.
        found = m_days.insert(key, FoldedDay(m_store.items(day)));
    }
    return *found;
}

const QList<ClipboardItem>& HistorySearchIndex::itemsOf(const QDateTime& day)
{
    const qint64 key = day.toMSecsSinceEpoch();
    // An empty m_itemsDay differs from any key, so the first call reads the store too. Asking for
    // another day replaces the items kept.
    if (m_itemsDay != key) {
        m_items = m_store.items(day);
        m_itemsDay = key;
    }
    return m_items;
}
