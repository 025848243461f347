// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ClipboardImageDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <array>

namespace {

// Qt's PNG quality picks zlib's level: 80 is level 1, the fastest that still
// compresses.
constexpr int fastPngQuality = 80;

QByteArray encodePng(const QImage& image, int quality = -1)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", quality)) {
        return {};
    }
    return png;
}

// A reader of `bytes` whose content decides the format, not the MIME type it
// was offered under: an owner may name the type wrongly (a PNG offered as
// image/jpeg), and the picture is still one.
struct BufferReader
{
    explicit BufferReader(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
    }

    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

QSize thumbnailSizeOf(QSize size)
{
    const QSize edge(ClipboardImage::thumbnailEdge, ClipboardImage::thumbnailEdge);
    const QSize fitted =
        size.boundedTo(edge) == size ? size : size.scaled(edge, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

QImage scaledToThumbnail(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    return image.scaled(thumbnailSizeOf(image.size()), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

const QByteArray& ClipboardImageDecoder::pngMimeType()
{
    static const QByteArray type = QByteArrayLiteral("image/png");
    return type;
}

const QList<QByteArray>& ClipboardImageDecoder::readableMimeTypes()
{
    static const QList<QByteArray> types = [] {
        // Lossless and widespread first; an owner offering several types of
        // one picture gives the least altered one under these names.
        constexpr std::array preferred{"image/png",  "image/webp", "image/jpeg",
                                       "image/tiff", "image/gif",  "image/bmp"};
        const QList<QByteArray> supported = QImageReader::supportedMimeTypes();
        QList<QByteArray> ordered;
        for (const char* type : preferred) {
            if (supported.contains(type)) {
                ordered.append(type);
            }
        }
        for (const QByteArray& type : supported) {
            // Vector drawings have no size of their own in pixels: they are
            // not the screenshots and photos this reads.
            if (type.startsWith("image/") && !type.contains("svg") && !ordered.contains(type)) {
                ordered.append(type);
            }
        }
        return ordered;
    }();
    return types;
}

QByteArray ClipboardImageDecoder::preferredMimeType(const QList<QByteArray>& offered)
{
    for (const QByteArray& type : readableMimeTypes()) {
        if (offered.contains(type)) {
            return type;
        }
    }
    return {};
}

std::optional<ClipboardImage> ClipboardImageDecoder::describe(const QByteArray& mimeType,
                                                              const QByteArray& bytes)
{
    BufferReader source(bytes);
    QImageReader& reader = source.reader;
    QSize size = reader.size();
    QByteArray thumbnail;
    if (!size.isValid() && reader.canRead()) {
        const QImage whole = reader.read();
        size = whole.size();
        thumbnail = encodePng(scaledToThumbnail(whole));
    }
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maximumPixels) {
        return std::nullopt;
    }
    ClipboardImage image;
    image.mimeType = QString::fromLatin1(mimeType);
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    image.width = turned ? size.height() : size.width();
    image.height = turned ? size.width() : size.height();
    image.data = bytes;
    image.thumbnail = thumbnail;
    return image;
}

QByteArray ClipboardImageDecoder::thumbnailOf(const ClipboardImage& image)
{
    BufferReader source(image.data);
    QImageReader& reader = source.reader;
    const QSize size = reader.size();
    if (!size.isValid()) {
        return encodePng(scaledToThumbnail(reader.read()));
    }
    if (size.isEmpty() || qint64(size.width()) * size.height() > maximumPixels) {
        return {};
    }
    // Asked of the reader rather than scaled afterwards: a JPEG is then
    // decoded at a fraction of its size, never whole.
    reader.setScaledSize(thumbnailSizeOf(size));
    const QImage thumbnail = reader.read();
    return thumbnail.isNull() ? QByteArray() : encodePng(thumbnail);
}

QByteArray ClipboardImageDecoder::toPng(const ClipboardImage& image)
{
    // Turned as its orientation tag says: PNG readers do not look for one.
    // Made quickly rather than small: it is made while the user waits to paste.
    BufferReader source(image.data);
    return encodePng(source.reader.read(), fastPngQuality);
}
