// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BackgroundPngConversion.h"

#include "platform/ClipboardImageDecoder.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>

// Hands back a future at once while a pool thread runs ClipboardImageDecoder::toPng() on its own
// copy of the picture.
QFuture<QByteArray> BackgroundPngConversion::start(const ClipboardImage& image)
{
    // QPromise cannot be copied; sharing it keeps the task copyable.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> converted = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, image] {
        promise->addResult(ClipboardImageDecoder::toPng(image));
        promise->finish();
    });
    return converted;
}
