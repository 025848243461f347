// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"

#include <QCryptographicHash>
#include <QTest>

// A picture through the real database: captured, written on the worker when
// large, listed without its bytes, given back byte for byte, kept over a restart.
class TestImageStoreOnDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureIsGivenBackByteForByte_data();
    void pictureIsGivenBackByteForByte();
    void aPictureLeftWithoutThumbnailGetsItAtTheNextStart();
};

void TestImageStoreOnDisk::pictureIsGivenBackByteForByte_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::newRow("small, written at once") << qsizetype(1000);
    // Taken from the store's own threshold, so the row stays on the worker's side if that constant
    // changes.
    QTest::newRow("large, written on the worker") << ClipboardStore::backgroundWriteLength * 4;
}

// Follows one picture through capture, listing, a restart and a copy back, comparing the bytes
// only at the end, when they can have come from nowhere but the database.
void TestImageStoreOnDisk::pictureIsGivenBackByteForByte()
{
    QFETCH(qsizetype, bytes);

    StoreFixtureBase::Options options;
    options.now = StoreTestSupport::start;
    TestStoreFixture fixture(options);
    QByteArray data(bytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes; ++i) {
        // i * 7 alone repeats every 256 bytes once cut to a char. The second term shifts the
        // pattern: byte 0 is 0, while byte 256 is 1792 + 1 = 1793, which is 1 modulo 256. A block
        // lost or moved would therefore show, and the zero bytes would reveal handling as a C
        // string.
        data[i] = char(i * 7 + i / 251);
    }
    const ClipboardImage copied{QStringLiteral("image/png"),    640, 480, data,
                                QByteArrayLiteral("thumbnail"), {}};
    fixture.pasteboard().copyImageFromOtherApp(copied);
    fixture.store().pollClipboard();
    // Both conditions are needed for the two rows alike: the picture is listed, and no work is
    // left on the worker when the store is reopened.
    QTRY_VERIFY(!fixture.store().items().isEmpty() && !fixture.store().isBulkOperationRunning());

    const ClipboardItem listed = fixture.store().items().first();
    QCOMPARE(listed.content, QStringLiteral("Image 640 \u00D7 480 (PNG)"));
    QVERIFY(listed.image.data.isEmpty());
    QCOMPARE(listed.image.thumbnail, copied.thumbnail);

    ClipboardStore& reopened = fixture.reopen();
    QVERIFY(reopened.copyToPasteboard(reopened.items().first()));
    const std::optional<ClipboardImage> given = fixture.pasteboard().image();
    QVERIFY(given);
    QCOMPARE(given->data, data);
    QCOMPARE(given->mimeType, copied.mimeType);
    // The copied picture had no digest; the one given back is the raw SHA-256 of the bytes.
    QCOMPARE(given->digest, QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    // The clipboard now holds the store's own write, which must not be recorded as a second item
    // after the restart.
    reopened.pollClipboard();
    QCOMPARE(reopened.totalItemCount(), 1);
}

void TestImageStoreOnDisk::aPictureLeftWithoutThumbnailGetsItAtTheNextStart()
{
    StoreFixtureBase::Options options;
    options.now = StoreTestSupport::start;
    TestStoreFixture fixture(options);
    // Quit before its thumbnail was made: here, no maker at all.
    fixture.pasteboard().copyImageFromOtherApp(
        ClipboardImage{QStringLiteral("image/png"), 640, 480, QByteArrayLiteral("bytes"), {}, {}});
    fixture.store().pollClipboard();
    QTRY_VERIFY(!fixture.store().items().isEmpty() && !fixture.store().isBulkOperationRunning());
    // Makes sure the gap is there, or the rest would prove nothing.
    QVERIFY(fixture.store().items().first().image.thumbnail.isEmpty());

    ClipboardStore& reopened = fixture.reopen();
    reopened.setThumbnailMaker(
        [](const ClipboardImage& image) { return "drawn from " + image.data; });
    // The maker belongs to the store object, so the reopened store needs it set before this call
    // can draw anything.
    reopened.makeMissingThumbnails();
    QTRY_COMPARE(reopened.items().first().image.thumbnail, QByteArrayLiteral("drawn from bytes"));
    QVERIFY(!reopened.lastChange().needsFullReload);
    // Opened once more, this time with no maker set by the test, the store can only have the
    // thumbnail from the database.
    QCOMPARE(fixture.reopen().items().first().image.thumbnail,
             QByteArrayLiteral("drawn from bytes"));
}

QTEST_GUILESS_MAIN(TestImageStoreOnDisk)
#include "tst_ImageStoreOnDisk.moc"
