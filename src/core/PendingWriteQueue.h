// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Captured items that could not be written yet (a bulk job or a long write
// held the database, it was busy, the disk full), kept in capture order with
// their original times until they are written. Bounded so that a database
// that never comes back cannot take the process's memory: what does not fit
// is refused. The bound counts texts as the clipboard readers limit them, in
// UTF-8 bytes, and pictures by their bytes, so that any copy a reader takes
// fits while nothing else waits.
class PendingWriteQueue
{
public:
    static constexpr qsizetype maximumItems = 1000;
    // The clipboard readers' limit (ClipboardReadLimits::defaultMaximumBytes).
    static constexpr qint64 defaultMaximumBytes = qint64(256) * 1024 * 1024;

    explicit PendingWriteQueue(qint64 maximumBytes = defaultMaximumBytes)
        : m_maximumBytes(maximumBytes)
    {
    }

    // Keeps the item after those already waiting; false when it does not fit.
    // An item always fits while nothing waits.
    bool enqueue(const ClipboardItem& item);
    // Puts items back in front of those waiting, in their order: they were
    // captured first. They are kept even beyond the bound, as they were before.
    void putFirst(const QList<ClipboardItem>& items);
    // Every waiting item, oldest first; the queue is then empty.
    QList<ClipboardItem> takeAll();
    // Drops the waiting items for which `drop` is true; answers how many went.
    qsizetype dropIf(const std::function<bool(const ClipboardItem&)>& drop);

    // Writes the waiting items oldest first. `write` throws StorageError when
    // the database refuses: that item and the ones after it keep waiting, and
    // the refusal's reason is returned. Nothing when every item was written.
    std::optional<QString> flush(const std::function<void(const ClipboardItem&)>& write);

    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype size() const { return m_items.size(); }
    const QList<ClipboardItem>& items() const { return m_items; }
    // The UTF-8 bytes of the waiting texts and the bytes of their pictures, as
    // counted against the bound.
    qint64 bytes() const { return m_bytes; }

    static qint64 costOf(const ClipboardItem& item);

private:
    qint64 m_maximumBytes;
    QList<ClipboardItem> m_items;
    qint64 m_bytes = 0;
};
