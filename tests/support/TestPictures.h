// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

// Pictures that tests put on the clipboard, and their bytes.
namespace TestPictures {

// `image` as a file in `format` ("PNG", "JPG", "BMP", ...).
QByteArray encoded(const QImage& image, const char* format);

// One colour all over: small once compressed.
QImage plain(int width, int height, const QColor& color = Qt::darkCyan);

// Noise compresses badly: its PNG is about 3 bytes a pixel. The same each time.
QImage noise(int width, int height);

} // namespace TestPictures
