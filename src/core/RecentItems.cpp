// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecentItems.h"

#include "core/ClipboardStorageEngine.h"
#include "core/StorageError.h"

#include <QSet>
#include <algorithm>

RecentItems::RecentItems(ClipboardStorageEngine& engine, int limit)
    : m_engine(engine), m_limit(limit)
{
}

void RecentItems::reload()
{
    try {
        m_items = m_engine.loadRecentItems(m_limit);
        m_holdsAll = m_items.size() < m_limit;
    } catch (const StorageError&) {
        m_items.clear();
        m_holdsAll = false;
    }
}

void RecentItems::apply(const HistoryChange& change)
{
    if (change.needsFullReload) {
        reload();
        return;
    }
    if (!change.removed.isEmpty()) {
        m_items.removeIf(
            [&](const ClipboardItem& item) { return change.removed.contains(item.id); });
    }
    change.applyTo(m_items);
    for (const ClipboardItem& added : change.added) {
        add(added);
    }
    if (m_items.size() > m_limit) {
        m_items.resize(m_limit);
        m_holdsAll = false;
    } else if (m_items.size() < m_limit && !m_holdsAll) {
        fillUp();
    }
}

void RecentItems::add(const ClipboardItem& item)
{
    // In time order, as the database lists them, even after the clock was set
    // back; an item as old as others goes before them, as it was stored later.
    const auto place = std::find_if(m_items.begin(), m_items.end(), [&](const ClipboardItem& held) {
        return held.createdAt <= item.createdAt;
    });
    m_items.insert(place, item.shownPart());
}

void RecentItems::fillUp()
{
    if (m_items.isEmpty()) {
        reload();
        return;
    }
    const double oldest = m_items.last().createdAt;
    QSet<QUuid> held;
    for (auto item = m_items.crbegin(); item != m_items.crend() && item->createdAt == oldest;
         ++item) {
        held.insert(item->id);
    }
    const int missing = int(m_limit - m_items.size());
    try {
        const QList<ClipboardItem> older = m_engine.loadItemsFrom(oldest, held, missing);
        m_items.append(older);
        m_holdsAll = older.size() < missing;
    } catch (const StorageError&) {
        // What is held stays right; the list is merely shorter until it is read again.
    }
}
