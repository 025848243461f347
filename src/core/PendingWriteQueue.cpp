#include "core/PendingWriteQueue.h"

#include "core/StorageError.h"

bool PendingWriteQueue::enqueue(const ClipboardItem& item)
{
    const qsizetype cost = costOf(item);
    if (m_items.size() >= maximumItems || m_bytes + cost > maximumBytes)
        return false;
    m_items.append(item);
    m_bytes += cost;
    return true;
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
            break;
        }
        m_bytes -= costOf(item);
        ++written;
    }
    m_items.remove(0, written);
    if (m_items.isEmpty())
        m_items.squeeze();
    return refusal;
}

qsizetype PendingWriteQueue::costOf(const ClipboardItem& item)
{
    return item.content.size() * qsizetype(sizeof(QChar));
}
