#include "ui/history/HistorySearchIndex.h"

#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "ui/history/HistoryLabels.h"

HistorySearchIndex::HistorySearchIndex(ClipboardStore& store) : m_store(store) {}

void HistorySearchIndex::invalidate()
{
    m_itemsByDay.clear();
}

void HistorySearchIndex::add(const QDateTime& day, const ClipboardItem& item)
{
    const auto found = m_itemsByDay.find(day.toMSecsSinceEpoch());
    if (found == m_itemsByDay.end()) {
        return;
    }
    QList<ClipboardItem>& items = *found;
    // Newest first; an item as old as others goes after them, as it was stored later.
    const auto position =
        std::find_if(items.begin(), items.end(), [&item](const ClipboardItem& other) {
            return other.createdAt < item.createdAt;
        });
    items.insert(position, item);
}

QList<QDateTime> HistorySearchIndex::remove(const QSet<QUuid>& ids, QSet<QUuid>& notFound)
{
    notFound = ids;
    QList<QDateTime> changedDays;
    for (auto day = m_itemsByDay.begin(); day != m_itemsByDay.end() && !notFound.isEmpty(); ++day) {
        const qsizetype removed = day->removeIf(
            [&notFound](const ClipboardItem& item) { return notFound.remove(item.id); });
        if (removed > 0) {
            changedDays.append(QDateTime::fromMSecsSinceEpoch(day.key()));
        }
    }
    return changedDays;
}

bool HistorySearchIndex::dayMatches(const QDateTime& day, const QString& normalizedQuery)
{
    if (SearchRule::matches(HistoryLabels::dayLabel(day), normalizedQuery)) {
        return true;
    }
    const QList<ClipboardItem>& items = itemsOf(day);
    return std::any_of(items.cbegin(), items.cend(), [&](const ClipboardItem& item) {
        return m_store.matches(item, normalizedQuery);
    });
}

QList<QDateTime> HistorySearchIndex::matchingDays(const QList<QDateTime>& days,
                                                  const QString& normalizedQuery)
{
    QList<QDateTime> matching;
    for (const QDateTime& day : days) {
        if (dayMatches(day, normalizedQuery)) {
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
        if (m_itemsByDay.contains(day.toMSecsSinceEpoch())) {
            continue;
        }
        if (read == maxDays) {
            return true;
        }
        itemsOf(day);
        ++read;
    }
    return false;
}

const QList<ClipboardItem>& HistorySearchIndex::itemsOf(const QDateTime& day)
{
    const qint64 key = day.toMSecsSinceEpoch();
    auto found = m_itemsByDay.constFind(key);
    if (found == m_itemsByDay.constEnd()) {
        found = m_itemsByDay.insert(key, m_store.items(day));
    }
    return *found;
}
