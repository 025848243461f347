// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ImageCaption.h"
#include "core/ImageDigest.h"

#include <QTest>

// Checks the caption built from a picture's MIME type and pixel size, and the digest computed over
// its bytes. The caption test runs once per table row with the size fixed at 1920 by 1080, so only
// the type varies between rows. The digest test compares against a known value. Neither needs a
// store or a clipboard.
class TestImageCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionNamesSizeAndType_data();
    void captionNamesSizeAndType();
    void digestIsTheSha256OfTheBytes();
};

void TestImageCaption::captionNamesSizeAndType_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("caption");

    QTest::newRow("png") << "image/png" << QStringLiteral("Image 1920 \u00D7 1080 (PNG)");
    QTest::newRow("jpeg") << "image/jpeg" << QStringLiteral("Image 1920 \u00D7 1080 (JPEG)");
    // Several spellings of one type share a label: image/jpg reads like image/jpeg, and the two x-
    // forms of BMP below read BMP.
    QTest::newRow("jpg") << "image/jpg" << QStringLiteral("Image 1920 \u00D7 1080 (JPEG)");
    QTest::newRow("bmp") << "image/bmp" << QStringLiteral("Image 1920 \u00D7 1080 (BMP)");
    QTest::newRow("x-bmp") << "image/x-bmp" << QStringLiteral("Image 1920 \u00D7 1080 (BMP)");
    QTest::newRow("x-ms-bmp") << "image/x-ms-bmp" << QStringLiteral("Image 1920 \u00D7 1080 (BMP)");
    QTest::newRow("gif") << "image/gif" << QStringLiteral("Image 1920 \u00D7 1080 (GIF)");
    QTest::newRow("webp") << "image/webp" << QStringLiteral("Image 1920 \u00D7 1080 (WEBP)");
    QTest::newRow("tiff") << "image/tiff" << QStringLiteral("Image 1920 \u00D7 1080 (TIFF)");
    // Upper-casing the subtype would give SVG+XML here, and VND.MICROSOFT.ICON below, so these
    // types need a label of their own.
    QTest::newRow("svg") << "image/svg+xml" << QStringLiteral("Image 1920 \u00D7 1080 (SVG)");
    QTest::newRow("icon") << "image/vnd.microsoft.icon"
                          << QStringLiteral("Image 1920 \u00D7 1080 (ICO)");
    QTest::newRow("x-icon") << "image/x-icon" << QStringLiteral("Image 1920 \u00D7 1080 (ICO)");
    QTest::newRow("pixmap") << "image/x-portable-pixmap"
                            << QStringLiteral("Image 1920 \u00D7 1080 (PPM)");
    QTest::newRow("capitals and a parameter")
        << "Image/PNG; charset=binary" << QStringLiteral("Image 1920 \u00D7 1080 (PNG)");
    // A type without its own label falls back to its subtype in capitals.
    QTest::newRow("unknown subtype")
        << "image/avif" << QStringLiteral("Image 1920 \u00D7 1080 (AVIF)");
    QTest::newRow("no subtype") << "image/" << QStringLiteral("Image 1920 \u00D7 1080 (Image)");
}

void TestImageCaption::captionNamesSizeAndType()
{
    QFETCH(QString, mimeType);
    QFETCH(QString, caption);

    // Bytes, thumbnail and digest stay empty: the caption has to come from the type and size
    // alone.
    QCOMPARE(ImageCaption::of(ClipboardImage{mimeType, 1920, 1080, {}, {}, {}}), caption);
}

void TestImageCaption::digestIsTheSha256OfTheBytes()
{
    // The digest is the raw 32 bytes; toHex() turns them into the 64 lower-case digits compared
    // here.
    QCOMPARE(ImageDigest::of(QByteArrayLiteral("abc")).toHex(),
             QByteArrayLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QVERIFY(ImageDigest::of(QByteArrayLiteral("abc")) != ImageDigest::of(QByteArrayLiteral("abd")));
}

QTEST_GUILESS_MAIN(TestImageCaption)
#include "tst_ImageCaption.moc"
