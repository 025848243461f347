#pragma once

#include "core/ClipboardItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Captured items that could not be written yet (the database was busy, the
// disk full), kept in capture order with their original times until a write
// succeeds again. Bounded so that a database that never comes back cannot
// take the process's memory: what does not fit is refused.
class PendingWriteQueue
{
public:
    static constexpr qsizetype maximumItems = 1000;
    static constexpr qsizetype maximumBytes = 64 * 1024 * 1024;

    // Keeps the item after those already waiting; false when it does not fit.
    bool enqueue(const ClipboardItem& item);

    // Writes the waiting items oldest first. `write` throws StorageError when
    // the database refuses: that item and the ones after it keep waiting, and
    // the refusal's reason is returned. Nothing when every item was written.
    std::optional<QString> flush(const std::function<void(const ClipboardItem&)>& write);

    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    // Memory the waiting texts take, as counted against maximumBytes.
    qsizetype bytes() const { return m_bytes; }

private:
    static qsizetype costOf(const ClipboardItem& item);

    QList<ClipboardItem> m_items;
    qsizetype m_bytes = 0;
};
