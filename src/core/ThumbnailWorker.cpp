// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ThumbnailWorker.h"

ThumbnailWorker::ThumbnailWorker(QObject* parent) : QObject(parent)
{
    // One at a time: a burst of screenshots does not take every core.
    m_pool.setMaxThreadCount(1);
}

ThumbnailWorker::~ThumbnailWorker()
{
    stop();
    m_pool.waitForDone();
}

void ThumbnailWorker::request(const ClipboardItem& item)
{
    if (!m_make || !item.isImage() || !item.image.thumbnail.isEmpty()) {
        return;
    }
    // The bytes are shared with the item, not copied.
    m_pool.start([this, make = m_make, id = item.id, image = item.image] {
        const QByteArray thumbnail = make(image);
        if (thumbnail.isEmpty()) {
            return;
        }
        // Queued to this object: dropped with it if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id, thumbnail] { Q_EMIT made(id, thumbnail); }, Qt::QueuedConnection);
    });
}

void ThumbnailWorker::stop()
{
    m_pool.clear();
}
