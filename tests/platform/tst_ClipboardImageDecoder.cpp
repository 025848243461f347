// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"
#include "platform/ClipboardImageDecoder.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtEndian>

using TestPictures::encoded;

namespace {

// A picture with detail in it, so that a wrong scaling or a lost turn shows.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// A well-formed PNG whose header claims `width` × `height` pixels but whose
// data holds only one row: what a hostile owner would offer.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encoded(picture(1, 1), "PNG");
    // The signature is 8 bytes, then IHDR: length, type, width, height, ...
    constexpr int typeAt = 12;
    constexpr int dataLength = 13;
    qToBigEndian(width, png.data() + typeAt + 4);
    qToBigEndian(height, png.data() + typeAt + 8);
    qToBigEndian(crc32(png.mid(typeAt, 4 + dataLength)), png.data() + typeAt + 4 + dataLength);
    return png;
}

// A small JPEG whose frame header claims `edge` × `edge` pixels: libjpeg
// decodes what is there and fills the rest, so it reads as a picture that
// size, which the reader decodes at an eighth of its size.
QByteArray jpegClaiming(quint16 edge)
{
    QByteArray jpeg = encoded(picture(16, 16), "JPG");
    // Baseline frame header: marker, length, precision, height, width.
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    qToBigEndian(edge, jpeg.data() + frame + 5);
    qToBigEndian(edge, jpeg.data() + frame + 7);
    return jpeg;
}

} // namespace

class TestClipboardImageDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsSizeThenMakesThumbnail_data();
    void readsSizeThenMakesThumbnail();
    void unreadableBytesGiveNoImage_data();
    void unreadableBytesGiveNoImage();
    void brokenBodyGivesNoThumbnail();
    void offeredTypesArePreferredPngFirst();
    void pictureAtThePixelBoundIsRead();
    void convertsToPng();
};

void TestClipboardImageDecoder::readsSizeThenMakesThumbnail_data()
{
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("thumbnailSize");

    QTest::newRow("wide PNG") << QByteArray("image/png") << encoded(picture(640, 200), "PNG")
                              << QSize(640, 200) << QSize(160, 50);
    QTest::newRow("tall PNG") << QByteArray("image/png") << encoded(picture(90, 360), "PNG")
                              << QSize(90, 360) << QSize(40, 160);
    QTest::newRow("small PNG kept at its size")
        << QByteArray("image/png") << encoded(picture(32, 24), "PNG") << QSize(32, 24)
        << QSize(32, 24);
    QTest::newRow("a thin strip keeps a pixel")
        << QByteArray("image/png") << encoded(picture(4000, 2), "PNG") << QSize(4000, 2)
        << QSize(160, 1);
    QTest::newRow("large JPEG") << QByteArray("image/jpeg") << encoded(picture(3840, 2160), "JPG")
                                << QSize(3840, 2160) << QSize(160, 90);
    QTest::newRow("PNG offered as JPEG")
        << QByteArray("image/jpeg") << encoded(picture(200, 100), "PNG") << QSize(200, 100)
        << QSize(160, 80);
    QTest::newRow("BMP") << QByteArray("image/bmp") << encoded(picture(200, 200), "BMP")
                         << QSize(200, 200) << QSize(160, 160);
}

void TestClipboardImageDecoder::readsSizeThenMakesThumbnail()
{
    QFETCH(QByteArray, mimeType);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QSize, thumbnailSize);

    const std::optional<ClipboardImage> image = ClipboardImageDecoder::describe(mimeType, bytes);
    QVERIFY(image);
    QCOMPARE(image->mimeType, QString::fromLatin1(mimeType));
    QCOMPARE(QSize(image->width, image->height), size);
    QCOMPARE(image->data, bytes);
    QVERIFY(image->digest.isEmpty());
    // The header told the size: nothing was decoded yet.
    QVERIFY(image->thumbnail.isEmpty());
    const QByteArray png = ClipboardImageDecoder::thumbnailOf(*image);
    QVERIFY(png.startsWith("\x89PNG"));
    const QImage thumbnail = QImage::fromData(png, "PNG");
    QCOMPARE(thumbnail.size(), thumbnailSize);
    // The left half of every picture is red, the right half white.
    QVERIFY(QColor(thumbnail.pixel(0, thumbnail.height() / 2)).red() > 215);
    QVERIFY(QColor(thumbnail.pixel(0, thumbnail.height() / 2)).green() < 40);
    if (thumbnail.width() > 1) {
        QVERIFY(QColor(thumbnail.pixel(thumbnail.width() - 1, 0)).green() > 215);
    }
}

void TestClipboardImageDecoder::unreadableBytesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray png = encoded(picture(64, 64), "PNG");
    QTest::newRow("empty") << QByteArray("image/png") << QByteArray();
    QTest::newRow("PNG signature, then noise")
        << QByteArray("image/png") << QByteArray("\x89PNG\r\n\x1a\n").append(200, '\x5a');
    QTest::newRow("PNG cut after its header") << QByteArray("image/png") << png.left(40);
    QTest::newRow("text under an image type") << QByteArray("image/jpeg") << QByteArray("hello");
    // Decoded whole it would need 40 GB; it must be refused, not attempted.
    QTest::newRow("header claiming 100000 x 100000")
        << QByteArray("image/png") << pngClaiming(100000, 100000);
    // Readable at an eighth of its size, but it would hold the reader's
    // thread for seconds.
    QTest::newRow("JPEG over the pixel bound") << QByteArray("image/jpeg") << jpegClaiming(10050);
}

void TestClipboardImageDecoder::unreadableBytesGiveNoImage()
{
    QFETCH(QByteArray, mimeType);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ClipboardImageDecoder::describe(mimeType, bytes), std::nullopt);
}

void TestClipboardImageDecoder::brokenBodyGivesNoThumbnail()
{
    // Its header is sound, so it is a picture of that size; its pixels are cut.
    const QByteArray png = encoded(picture(400, 300), "PNG");
    const std::optional<ClipboardImage> image =
        ClipboardImageDecoder::describe("image/png", png.left(png.size() / 2));
    QVERIFY(image);
    QCOMPARE(QSize(image->width, image->height), QSize(400, 300));
    QCOMPARE(ClipboardImageDecoder::thumbnailOf(*image), QByteArray());
}

void TestClipboardImageDecoder::pictureAtThePixelBoundIsRead()
{
    const std::optional<ClipboardImage> image =
        ClipboardImageDecoder::describe("image/jpeg", jpegClaiming(10000));
    QVERIFY(image);
    QCOMPARE(QSize(image->width, image->height), QSize(10000, 10000));
    QCOMPARE(QImage::fromData(ClipboardImageDecoder::thumbnailOf(*image), "PNG").size(),
             QSize(160, 160));
}

void TestClipboardImageDecoder::offeredTypesArePreferredPngFirst()
{
    const QList<QByteArray>& readable = ClipboardImageDecoder::readableMimeTypes();
    QCOMPARE(readable.value(0), QByteArray("image/png"));
    QVERIFY(readable.contains("image/jpeg"));
    QVERIFY(!readable.contains("image/svg+xml"));
    QCOMPARE(ClipboardImageDecoder::preferredMimeType(
                 {"text/html", "image/bmp", "image/png", "image/jpeg"}),
             QByteArray("image/png"));
    QCOMPARE(ClipboardImageDecoder::preferredMimeType({"image/bmp", "image/jpeg"}),
             QByteArray("image/jpeg"));
    QCOMPARE(ClipboardImageDecoder::preferredMimeType({"image/svg+xml", "image/x-unknown"}),
             QByteArray());
}

void TestClipboardImageDecoder::convertsToPng()
{
    const QByteArray jpeg = encoded(picture(48, 32), "JPG");
    const std::optional<ClipboardImage> image = ClipboardImageDecoder::describe("image/jpeg", jpeg);
    QVERIFY(image);
    const QImage png = QImage::fromData(ClipboardImageDecoder::toPng(*image), "PNG");
    QCOMPARE(png.size(), QSize(48, 32));
    QCOMPARE(png.pixel(10, 10), QImage::fromData(jpeg, "JPG").pixel(10, 10));
}

QTEST_GUILESS_MAIN(TestClipboardImageDecoder)
#include "tst_ClipboardImageDecoder.moc"
