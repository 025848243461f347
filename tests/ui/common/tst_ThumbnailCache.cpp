// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageItems.h"
#include "ui/common/ThumbnailCache.h"

#include <QTest>

// Checks how ThumbnailCache fits, decodes and keeps the pictures of clipboard items. The data rows
// pin down sizes, first the logical size within a box, then the device pixels for a screen's
// scale. The remaining tests call `pixmap()` and watch `count()` and the pixmap's `cacheKey()`,
// which tells a kept pixmap from one decoded anew. Each test that decodes makes its own cache, so
// no entries carry over.
class TestThumbnailCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureIsFittedWithoutGrowing_data();
    void pictureIsFittedWithoutGrowing();
    void pixmapIsMadeForTheScreensScale_data();
    void pixmapIsMadeForTheScreensScale();
    void nothingIsDecodedForASensitiveTextOrUnreadableItem();
    void aPixmapIsDecodedOnceAndTheBudgetIsKept();
};

void TestThumbnailCache::pictureIsFittedWithoutGrowing_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("screenshot") << QSize(3840, 2160) << QSize(96, 64) << QSize(96, 54);
    QTest::newRow("portrait") << QSize(1000, 2000) << QSize(96, 64) << QSize(32, 64);
    QTest::newRow("smaller than the box") << QSize(40, 20) << QSize(96, 64) << QSize(40, 20);
    // Scaled by 96 / 5000 the height would be about 0.02; it is held at 1 so that the strip stays
    // visible.
    QTest::newRow("one pixel high strip") << QSize(5000, 1) << QSize(96, 64) << QSize(96, 1);
    // The answer is the invalid QSize(), which does not compare equal to QSize(0, 0).
    QTest::newRow("no size") << QSize(0, 0) << QSize(96, 64) << QSize();
}

void TestThumbnailCache::pictureIsFittedWithoutGrowing()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, shown);
    ClipboardImage image;
    image.width = picture.width();
    image.height = picture.height();
    QCOMPARE(ThumbnailCache::shownSize(image, box), shown);
}

void TestThumbnailCache::pixmapIsMadeForTheScreensScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("deviceSize");

    QTest::newRow("1x") << 1.0 << QSize(96, 54);
    QTest::newRow("2x") << 2.0 << QSize(192, 108);
    // 54 * 1.25 is 67.5, so this row also fixes that half a device pixel is rounded up.
    QTest::newRow("1.25x") << 1.25 << QSize(120, 68);
}

void TestThumbnailCache::pixmapIsMadeForTheScreensScale()
{
    QFETCH(qreal, scale);
    QFETCH(QSize, deviceSize);
    ThumbnailCache cache;
    const QPixmap pixmap = cache.pixmap(ImageItems::item(QSize(1920, 1080)), QSize(96, 64), scale);
    QCOMPARE(pixmap.size(), deviceSize);
    QCOMPARE(pixmap.devicePixelRatio(), scale);
    QCOMPARE(pixmap.toImage().pixelColor(deviceSize.width() / 2, deviceSize.height() / 2),
             QColor(40, 120, 200));
}

void TestThumbnailCache::nothingIsDecodedForASensitiveTextOrUnreadableItem()
{
    ThumbnailCache cache;
    const ClipboardItem sensitive = ImageItems::item(QSize(800, 600), 10, true);
    QVERIFY(cache.pixmap(sensitive, QSize(96, 64), 1.0).isNull());
    QVERIFY(cache.pixmap(ClipboardItem::create("text", 10), QSize(96, 64), 1.0).isNull());
    // Both refusals happen without an entry, unlike the failed decoding below.
    QCOMPARE(cache.count(), 0);

    ClipboardItem unreadable = ImageItems::item(QSize(800, 600));
    unreadable.image.thumbnail = "not a PNG";
    QVERIFY(cache.pixmap(unreadable, QSize(96, 64), 1.0).isNull());
    // Kept as unreadable, so that a repaint does not try again.
    QCOMPARE(cache.count(), 1);
}

void TestThumbnailCache::aPixmapIsDecodedOnceAndTheBudgetIsKept()
{
    // Room for two 96 x 54 pixmaps of about 20 KiB each, not three.
    ThumbnailCache cache(50 * 1024);
    const ClipboardItem first = ImageItems::item(QSize(1920, 1080));
    const qint64 key = cache.pixmap(first, QSize(96, 64), 1.0).cacheKey();
    QCOMPARE(cache.pixmap(first, QSize(96, 64), 1.0).cacheKey(), key);
    QCOMPARE(cache.count(), 1);

    // One pixmap takes 96 * 54 * 4 = 20736 bytes. Two make 41472 and fit into the 51200 allowed,
    // three make 62208 and do not.
    for (int i = 0; i < 3; ++i) {
        cache.pixmap(ImageItems::item(QSize(1920, 1080)), QSize(96, 64), 1.0);
    }
    QCOMPARE(cache.count(), 2);
    // A different key means that the first picture was dropped for the later ones and had to be
    // decoded again.
    QVERIFY(cache.pixmap(first, QSize(96, 64), 1.0).cacheKey() != key);
}

QTEST_MAIN(TestThumbnailCache)
#include "tst_ThumbnailCache.moc"
