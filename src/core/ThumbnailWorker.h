// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QByteArray>
#include <QObject>
#include <QThreadPool>
#include <QUuid>
#include <functional>

// Makes the thumbnails of captured pictures on a thread of its own, one at a
// time, and hands each back on the thread it lives on. A 4K PNG takes about
// 150 ms to decode: the picture is stored without waiting for it, and its
// thumbnail is started once it is, so that the two do not share the cores. This layer
// cannot decode pictures, so the maker comes from the application.
class ThumbnailWorker : public QObject
{
    Q_OBJECT

public:
    // Draws the thumbnail of a picture from its bytes; empty when it cannot.
    // Called off the user-interface thread.
    using Maker = std::function<QByteArray(const ClipboardImage& image)>;

    explicit ThumbnailWorker(QObject* parent = nullptr);
    // Drops the pictures not started and waits for the one being decoded.
    ~ThumbnailWorker() override;

    void setMaker(Maker make) { m_make = std::move(make); }
    // Starts on the thumbnail of `item`'s picture when it is a picture without
    // one and there is a maker.
    void request(const ClipboardItem& item);
    // Drops the pictures not started yet; used at quit.
    void stop();

Q_SIGNALS:
    // The thumbnail of the item's picture; not said of one that cannot be made.
    void made(const QUuid& id, const QByteArray& thumbnail);

private:
    Maker m_make;
    QThreadPool m_pool;
};
