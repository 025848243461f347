// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "StdoutCapture.h"
#include "StoreTestSupport.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"

#include <QSemaphore>
#include <QTest>
#include <atomic>

using namespace StoreTestSupport;
using Operation = FakeStorageEngine::Operation;

// Drives the store from the clipboard to the history with a fake pasteboard, a fake engine and a
// clock set by hand. A test puts a picture on the pasteboard as another application would, calls
// pollClipboard(), then looks at the engine's rows for what was stored and at the store's items
// for what is listed. Imports and thumbnails finish later, so those tests wait for them with the
// QTRY macros.
class TestImageCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureIsRecordedWithItsCaption();
    void duplicateRule_data();
    void duplicateRule();
    void recordImagesOffReadsNoPicture();
    void largestItemCountsThePictureBytes_data();
    void largestItemCountsThePictureBytes();
    void copyBackWritesTheWholePictureAndIsNotRecorded();
    void copyBackOfAnUnreadablePictureLeavesTheClipboard();
    void importedPicturesGetThumbnails_data();
    void importedPicturesGetThumbnails();
    void capturedPictureGetsItsThumbnailOnceStored_data();
    void capturedPictureGetsItsThumbnailOnceStored();
};

namespace {

// The picture already has a thumbnail, so a test about making one must clear it first. The digest
// is left empty.
ClipboardImage picture(const QByteArray& bytes, int width = 1920, int height = 1080)
{
    return ClipboardImage{QStringLiteral("image/png"),    width, height, bytes,
                          QByteArrayLiteral("thumbnail"), {}};
}

} // namespace

void TestImageCapture::pictureIsRecordedWithItsCaption()
{
    FakeStoreFixture fixture(at(start));
    // The first byte is above 0x7F, so a detour through text on the way to the engine could change
    // it.
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArrayLiteral("\x89PNG bytes")));
    fixture.store().pollClipboard();

    QCOMPARE(fixture.engine().rows().size(), 1);
    const ClipboardItem stored = fixture.engine().rows().first();
    QCOMPARE(stored.content, QStringLiteral("Image 1920 \u00D7 1080 (PNG)"));
    QCOMPARE(stored.createdAt, start);
    QCOMPARE(stored.image.data, QByteArrayLiteral("\x89PNG bytes"));
    // Lists hold the thumbnail, not the bytes.
    const ClipboardItem listed = fixture.store().items().first();
    QVERIFY(listed.isImage());
    QVERIFY(listed.image.data.isEmpty());
    QCOMPARE(listed.image.thumbnail, QByteArrayLiteral("thumbnail"));
}

void TestImageCapture::duplicateRule_data()
{
    QTest::addColumn<QString>("captureMode");
    // Each copy: "A" or "B" a picture of those bytes, "t:..." a text.
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QList<double>>("secondsAfterStart");
    QTest::addColumn<int>("recorded");

    const QString suppress = QStringLiteral("suppressConsecutiveDuplicates");
    // With the window at 15 seconds, a repeat at 14 is dropped and a repeat at exactly 15 is
    // recorded: the end of the window is outside it.
    QTest::newRow("the same picture within the window")
        << suppress << QStringList{"A", "A"} << QList<double>{0, 14} << 1;
    QTest::newRow("the same picture after the window")
        << suppress << QStringList{"A", "A"} << QList<double>{0, 15} << 2;
    QTest::newRow("another picture")
        << suppress << QStringList{"A", "B"} << QList<double>{0, 1} << 2;
    // Only consecutive copies count as duplicates. The second A comes two seconds after the first,
    // well within the window, yet is recorded because the text came between.
    QTest::newRow("a text in between ends the run")
        << suppress << QStringList{"A", "t:word", "A"} << QList<double>{0, 1, 2} << 3;
    // The text equals the caption of the 2 by 1 picture that follows it. Comparing captions alone
    // would drop the picture as a duplicate.
    QTest::newRow("a text like the caption is another content")
        << suppress << QStringList{QStringLiteral("t:Image 2 \u00D7 1 (PNG)"), "A"}
        << QList<double>{0, 1} << 2;
    QTest::newRow("a picture in between ends a run of texts")
        << suppress << QStringList{"t:word", "A", "t:word"} << QList<double>{0, 1, 2} << 3;
    QTest::newRow("record every copy")
        << QStringLiteral("recordEveryCopy") << QStringList{"A", "A"} << QList<double>{0, 1} << 2;
}

void TestImageCapture::duplicateRule()
{
    QFETCH(QString, captureMode);
    QFETCH(QStringList, copies);
    QFETCH(QList<double>, secondsAfterStart);
    QFETCH(int, recorded);

    FakeStoreFixture fixture(
        at(start, {{"captureMode", captureMode}, {"duplicateSuppressionWindow", 15}}));
    for (qsizetype i = 0; i < copies.size(); ++i) {
        // The clock is set before the copy and its poll, so the window is measured without real
        // waiting.
        fixture.clock().set(start + secondsAfterStart[i]);
        if (copies[i].startsWith(QStringLiteral("t:"))) {
            fixture.pasteboard().copyTextFromOtherApp(copies[i].mid(2));
        } else {
            fixture.pasteboard().copyImageFromOtherApp(picture(copies[i].toLatin1(), 2, 1));
        }
        // Polling after each copy lets the store see every content in turn, including the one that
        // ends a run.
        fixture.store().pollClipboard();
    }

    QCOMPARE(fixture.engine().rows().size(), recorded);
}

void TestImageCapture::recordImagesOffReadsNoPicture()
{
    FakeStoreFixture fixture(at(start, {{"recordImages", false}}));
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArrayLiteral("first")));
    fixture.store().pollClipboard();
    QVERIFY(fixture.engine().rows().isEmpty());
    // The picture must not even be fetched from the pasteboard, which reading it first and
    // dropping it afterwards would fail.
    QCOMPARE(fixture.pasteboard().imageReads(), 0);

    // The setting is changed on a running store and has to hold from the next copy on. The picture
    // copied while it was off does not come back: the single row holds the second one.
    fixture.settings().setRecordImages(true);
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArrayLiteral("second")));
    fixture.store().pollClipboard();
    QCOMPARE(fixture.engine().rows().size(), 1);
    QCOMPARE(fixture.engine().rows().first().image.data, QByteArrayLiteral("second"));
}

void TestImageCapture::largestItemCountsThePictureBytes_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<QString>("line");

    // A megabyte is 1,000,000 bytes here, not 1,048,576, and the limit itself is still accepted.
    // The empty line means that nothing is printed and the picture is recorded.
    QTest::newRow("exactly 1 MB") << qsizetype(1'000'000) << QString();
    // The size is rounded for the message, so 1,000,001 bytes read as 1.0 MB although they are
    // over the limit.
    QTest::newRow("one byte over")
        << qsizetype(1'000'001)
        << "[Wrenfold] Not recording a copy of 1.0 MB: larger than the 1 MB limit\n";
}

void TestImageCapture::largestItemCountsThePictureBytes()
{
    QFETCH(qsizetype, bytes);
    QFETCH(QString, line);

    FakeStoreFixture fixture(at(start, {{"maximumItemSizeMegabytes", 1}}));
    // Capturing starts after the fixture is built, so only what the copy and its poll print is
    // compared.
    StdoutCapture capture;
    // The helper adds a nine-byte thumbnail, which must not count: with it, the row of exactly
    // 1,000,000 bytes would be over the limit.
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArray(bytes, 'p')));
    fixture.store().pollClipboard();
    QCOMPARE(capture.finish(), line);
    QCOMPARE(fixture.engine().rows().size(), line.isEmpty() ? 1 : 0);
}

void TestImageCapture::copyBackWritesTheWholePictureAndIsNotRecorded()
{
    // Recording every copy turns duplicate suppression off, so it cannot be what keeps the store's
    // own write out of the history below.
    FakeStoreFixture fixture(at(start, {{"captureMode", "recordEveryCopy"}}));
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArrayLiteral("whole picture")));
    fixture.store().pollClipboard();
    // The text gets a later time than the picture. Items are listed newest first, which makes the
    // picture the last one.
    fixture.clock().advance(1);
    copyAndPoll(fixture, QStringLiteral("later text"));
    const ClipboardItem listed = fixture.store().items().last();
    QVERIFY(listed.image.data.isEmpty());

    // The listed item has no bytes, so the store has to load the picture from the engine before
    // writing it to the pasteboard.
    QVERIFY(fixture.store().copyToPasteboard(listed));
    QCOMPARE(fixture.pasteboard().writesByApp(), 1);
    QCOMPARE(fixture.pasteboard().image()->data, QByteArrayLiteral("whole picture"));
    QCOMPARE(fixture.pasteboard().image()->mimeType, QStringLiteral("image/png"));
    // This poll meets the picture the store has just written itself; the count must stay at the
    // picture and the text.
    fixture.store().pollClipboard();
    QCOMPARE(fixture.engine().rows().size(), 2);
    QCOMPARE(fixture.store().loadImage(listed.id)->data, QByteArrayLiteral("whole picture"));
    // The newest item is the text, and loadImage() gives nothing for an item without a picture.
    QVERIFY(!fixture.store().loadImage(fixture.store().items().first().id));
}

void TestImageCapture::copyBackOfAnUnreadablePictureLeavesTheClipboard()
{
    FakeStoreFixture fixture(at(start));
    fixture.pasteboard().copyImageFromOtherApp(picture(QByteArrayLiteral("bytes")));
    fixture.store().pollClipboard();
    const ClipboardItem listed = fixture.store().items().first();
    // The failure is set after the picture was recorded, so only reading it back for the copy is
    // refused.
    fixture.engine().failOn(Operation::loadImage);

    StdoutCapture capture;
    QVERIFY(!fixture.store().copyToPasteboard(listed));
    QCOMPARE(capture.finish(), QStringLiteral("[Wrenfold] Could not read the item to copy\n"));
    // Reading comes before writing: when the read fails, the pasteboard must keep what it holds.
    QCOMPARE(fixture.pasteboard().writesByApp(), 0);
}

void TestImageCapture::importedPicturesGetThumbnails_data()
{
    QTest::addColumn<bool>("maker");
    QTest::addColumn<QByteArray>("thumbnail");
    QTest::newRow("drawn by the maker") << true << QByteArrayLiteral("drawn from bytes");
    QTest::newRow("none without a maker") << false << QByteArray();
}

void TestImageCapture::importedPicturesGetThumbnails()
{
    QFETCH(bool, maker);
    QFETCH(QByteArray, thumbnail);

    FakeStoreFixture fixture(at(start));
    if (maker) {
        fixture.store().setThumbnailMaker(
            [](const ClipboardImage& image) { return "drawn from " + image.data; });
    }
    // The two imported items are a second apart so that their places in the list are known: this
    // one first, the one with a thumbnail last.
    ClipboardItem imported = ClipboardItem::create(QStringLiteral("Image"), start);
    imported.image = picture(QByteArrayLiteral("bytes"));
    imported.image.thumbnail.clear();
    ClipboardItem withThumbnail = ClipboardItem::create(QStringLiteral("Image"), start - 1);
    withThumbnail.image = picture(QByteArrayLiteral("other"));

    bool finished = false;
    fixture.store().replaceAllItemsInBackground(
        [&](const ClipboardStore::ReadProgress&) {
            return QList<ClipboardItem>{imported, withThumbnail};
        },
        [&](const std::optional<QString>&) { finished = true; });
    // The wait runs the event loop until the completion callback has been called. The callbacks
    // refer to locals of this test, and the list is only worth checking once they are done.
    QTRY_VERIFY(finished);

    QCOMPARE(fixture.store().items().first().image.thumbnail, thumbnail);
    // A thumbnail that came with the item is kept. Had the maker run on it too, this would read
    // "drawn from other".
    QCOMPARE(fixture.store().items().last().image.thumbnail, QByteArrayLiteral("thumbnail"));
}

void TestImageCapture::capturedPictureGetsItsThumbnailOnceStored_data()
{
    QTest::addColumn<bool>("writeRefusedFirst");
    QTest::addColumn<QByteArray>("made");
    QTest::newRow("added to the stored picture") << false << QByteArrayLiteral("thumb");
    QTest::newRow("added once the picture that waited is written")
        << true << QByteArrayLiteral("thumb");
    // An empty result stands for a picture the maker could not draw; it must stay in the history
    // without a thumbnail.
    QTest::newRow("none for a picture that cannot be decoded") << false << QByteArray();
}

void TestImageCapture::capturedPictureGetsItsThumbnailOnceStored()
{
    QFETCH(bool, writeRefusedFirst);
    QFETCH(QByteArray, made);

    FakeStoreFixture fixture(at(start));
    // The maker blocks on this until the test releases it, which leaves time to look at the
    // picture before its thumbnail exists. This works only because the maker runs on a thread
    // other than the test's; on the same one, acquire() would wait forever.
    QSemaphore decoding;
    // Written on the maker's thread and read on the test's, hence atomic.
    std::atomic_bool decoded = false;
    fixture.store().setThumbnailMaker([&](const ClipboardImage& image) {
        decoding.acquire();
        // Records that the maker was given the whole bytes, not the listed item, which has none.
        decoded = image.data == QByteArrayLiteral("png bytes");
        return made;
    });
    QList<HistoryChange> announced;
    // lastChange() is read at each signal, since it describes only the latest change.
    connect(&fixture.store(), &ClipboardStore::itemsChanged, this,
            [&] { announced.append(fixture.store().lastChange()); });
    if (writeRefusedFirst) {
        // The engine refuses the insert, so the picture has to wait in the store and there is no
        // row yet to add a thumbnail to.
        fixture.engine().failOn(Operation::insert);
    }
    ClipboardImage copied = picture(QByteArrayLiteral("png bytes"));
    copied.thumbnail.clear();
    fixture.pasteboard().copyImageFromOtherApp(copied);
    fixture.store().pollClipboard();

    if (!writeRefusedFirst) {
        // Stored and listed while its thumbnail is still being made.
        QCOMPARE(fixture.engine().rows().size(), 1);
        QVERIFY(fixture.engine().rows().first().image.thumbnail.isEmpty());
        QCOMPARE(fixture.store().items().size(), 1);
        QVERIFY(fixture.store().items().first().image.thumbnail.isEmpty());
    }
    // One permit lets one call of the maker through; a second call for the same picture would
    // block.
    decoding.release();
    if (writeRefusedFirst) {
        // No further poll follows: the store has to retry the waiting picture by itself while the
        // event loop runs.
        fixture.engine().failNothing();
        QTRY_COMPARE(fixture.engine().rows().size(), 1);
    }
    // When the maker returns nothing, the thumbnail is empty before and after, so the next
    // comparison would pass at once. Waiting for this flag makes sure the maker has really run.
    QTRY_VERIFY(decoded);
    QTRY_COMPARE(fixture.store().items().first().image.thumbnail, made);
    const ClipboardItem stored = fixture.engine().rows().first();
    // The thumbnail must reach the engine's row as well as the list, and the bytes beside it must
    // be left as they were.
    QCOMPARE(stored.image.thumbnail, made);
    QCOMPARE(stored.image.data, QByteArrayLiteral("png bytes"));
    if (!made.isEmpty()) {
        // Followed as a change of its own, not by reading the history again.
        const HistoryChange& change = announced.last();
        QVERIFY(!change.needsFullReload);
        QVERIFY(change.added.isEmpty());
        // The change names just this picture, by its id, with the new thumbnail, so a listener can
        // update one entry.
        QCOMPARE(change.thumbnails, (QHash<QUuid, QByteArray>{{stored.id, made}}));
    }
}

QTEST_GUILESS_MAIN(TestImageCapture)
#include "tst_ImageCapture.moc"
