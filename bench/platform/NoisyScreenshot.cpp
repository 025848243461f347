// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoisyScreenshot.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

QByteArray noisyScreenshotPng()
{
    constexpr int width = 3840;
    constexpr int height = 2160;
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the noise, and so the picture, the same on each call.
    QRandomGenerator random(1);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 noise = random.generate();
            // Red rises from left to right with noise of 0 to 3. At x = 3839 the gradient is 254,
            // so noise of 3 gives 257, which the mask wraps to 1 instead of spilling into the
            // alpha bits.
            const quint32 red = (x * 255 / width + (noise & 3U)) & 255U;
            // Green rises from top to bottom and reaches 255 at most, as its noise is 0 or 1.
            const quint32 green = (y * 255 / height + ((noise >> 8) & 1U)) & 255U;
            const quint32 blue = (128 + ((noise >> 16) & 1U)) & 255U;
            line[x] = 0xff000000U | red << 16 | green << 8 | blue;
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Quick compression: zlib's thorough levels take many seconds over noise
    // and make the file hardly smaller.
    image.save(&buffer, "PNG", 80);
    return png;
}
