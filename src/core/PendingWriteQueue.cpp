// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PendingWriteQueue.h"

#include "core/StorageError.h"
#include "core/TextSize.h"

#include <utility>

// Keeps waiting items in capture order beside a running total of their costs, so that the bound is
// tested without walking the list. Only enqueue() tests it; the methods that add or remove items
// adjust the total through costOf().
bool PendingWriteQueue::enqueue(const ClipboardItem& item)
{
    const qint64 cost = costOf(item);
    // With 200 MiB waiting under a 256 MiB bound, an item of 100 MiB is refused; an empty queue
    // takes even one of 300 MiB.
    if (!m_items.isEmpty() && (m_items.size() >= maximumItems || m_bytes + cost > m_maximumBytes)) {
        return false;
    }
    m_items.append(item);
    m_bytes += cost;
    return true;
}

void PendingWriteQueue::putFirst(const QList<ClipboardItem>& items)
{
    for (const ClipboardItem& item : items) {
        m_bytes += costOf(item);
    }
    m_items = items + m_items;
}

QList<ClipboardItem> PendingWriteQueue::takeAll()
{
    m_bytes = 0;
    return std::exchange(m_items, {});
}

qsizetype PendingWriteQueue::dropIf(const std::function<bool(const ClipboardItem&)>& drop)
{
    return m_items.removeIf([&](const ClipboardItem& item) {
        if (!drop(item)) {
            return false;
        }
        m_bytes -= costOf(item);
        return true;
    });
}

std::optional<QString>
PendingWriteQueue::flush(const std::function<void(const ClipboardItem&)>& write)
{
    qsizetype written = 0;
    std::optional<QString> refusal;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        try {
            write(item);
        } catch (const StorageError& error) {
            refusal = error.reason();
            // Going on after a refusal would write later items before this one.
            break;
        }
        m_bytes -= costOf(item);
        ++written;
    }
    // Removed in one go after the loop, as removing inside it would disturb the iteration.
    m_items.remove(0, written);
    if (m_items.isEmpty()) {
        m_items.squeeze();
    }
    return refusal;
}

qint64 PendingWriteQueue::costOf(const ClipboardItem& item)
{
    return TextSize::utf8Bytes(item.content) + item.image.data.size() + item.image.thumbnail.size();
}
