#include "ui/history/HistorySearchIndex.h"

#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "ui/history/HistoryLabels.h"

HistorySearchIndex::HistorySearchIndex(ClipboardStore& store) : m_store(store) {}

void HistorySearchIndex::invalidate()
{
    m_itemsByDay.clear();
}

QList<QDateTime> HistorySearchIndex::matchingDays(const QList<QDateTime>& days,
                                                  const QString& normalizedQuery)
{
    QList<QDateTime> matching;
    for (const QDateTime& day : days) {
        if (SearchRule::matches(HistoryLabels::dayLabel(day), normalizedQuery)) {
            matching.append(day);
            continue;
        }
        const QList<ClipboardItem>& items = itemsOf(day);
        const bool hasMatch = std::any_of(
            items.cbegin(), items.cend(), [&normalizedQuery](const ClipboardItem& item) {
                return SearchRule::matches(item.content, normalizedQuery);
            });
        if (hasMatch) {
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
        if (SearchRule::matches(item.content, normalizedQuery)) {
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
