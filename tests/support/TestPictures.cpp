// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace TestPictures {

// Makes pictures in memory and turns them into file bytes, without touching the disk. plain() and
// noise() build 32-bit images that encoded() can compress, one very well and one badly.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage plain(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes every run draw the same pixels.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is forced to opaque, the lower three are random: 0x12345678 becomes
            // 0xff345678.
            line[x] = 0xff000000U | (random.generate() & 0xffffffU);
        }
    }
    return image;
}

} // namespace TestPictures
