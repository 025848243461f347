// SPDX-License-Identifier: GPL-3.0-or-later
#include "../common/ImageItems.h"
#include "FakePasteboard.h"
#include "HistoryTestSupport.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/DetailImageView.h"
#include "ui/history/ItemListModel.h"
#include "ui/history/PillButton.h"

#include <QCryptographicHash>
#include <QSemaphore>
#include <QTest>

namespace {

// A picture as the capture stores it: caption, size, bytes, thumbnail, digest.
ClipboardItem storedPicture(QSize size, bool isSensitive = false)
{
    // Supplies the caption and the thumbnail; the full bytes are added below.
    const ClipboardItem listed = ImageItems::item(size);
    ClipboardItem item = itemAt(listed.content, localTime(3, 6, 12), isSensitive);
    item.image = listed.image;
    item.image.data = ImageItems::png(size, Qt::red);
    // Worked out from the bytes, so it has to follow the assignment of the data.
    item.image.digest = QCryptographicHash::hash(item.image.data, QCryptographicHash::Sha256);
    return item;
}

// How many pixels of `rect` on the widget are of the picture's red.
int redPixels(QWidget* widget, const QRect& rect)
{
    // Draws the widget into an image, so the count reflects what is painted at this moment and not
    // what the model holds.
    const QImage shown = widget->grab(rect).toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor color = shown.pixelColor(x, y);
            // The limits leave room for shades changed by scaling. Pure red (255, 0, 0) counts,
            // while white (255, 255, 255) fails on green and blue.
            count += color.red() > 200 && color.green() < 60 && color.blue() < 60 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// The history window over a store holding pictures: what the rows say, and
// the sheet and the Copy button reading the picture's bytes from the store.
class TestHistoryPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPictureIsListedByItsCaptionAndShownAndCopiedWhole_data();
    void aPictureIsListedByItsCaptionAndShownAndCopiedWhole();
    void aCopiedPictureShowsItsThumbnailOnceMade();
};

void TestHistoryPictures::aPictureIsListedByItsCaptionAndShownAndCopiedWhole_data()
{
    QTest::addColumn<bool>("isSensitive");
    QTest::addColumn<QString>("accessibleText");

    QTest::newRow("picture") << false << QStringLiteral("Image 640 \u00d7 480 (PNG)");
    // The text for assistive tools must not give away even the size and format of a hidden
    // picture.
    QTest::newRow("sensitive picture") << true << QStringLiteral("Sensitive item hidden");
}

void TestHistoryPictures::aPictureIsListedByItsCaptionAndShownAndCopiedWhole()
{
    QFETCH(bool, isSensitive);
    QFETCH(QString, accessibleText);
    const ClipboardItem picture = storedPicture(QSize(640, 480), isSensitive);
    // The fixture, prompter and scheduler are declared before the view so that they outlive it.
    TestStoreFixture fixture(historyStoreOptions());
    fixture.seed({picture});
    ScriptedPrompter prompter;
    ManualScheduler scheduler;
    const std::unique_ptr<ContentView> view = showBrowser(fixture, prompter, scheduler);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    const QModelIndex row = view->itemListModel().index(0);
    QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), accessibleText);
    // Lists hold the thumbnail, never the bytes.
    const ClipboardItem listed = view->itemListModel().itemAt(0);
    QVERIFY(listed.image.data.isEmpty());
    QCOMPARE(listed.image.thumbnail, picture.image.thumbnail);

    QWidget* viewport = view->itemList()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, view->itemList()->visualRect(row).center());
    ClipboardDetailSheet* sheet = view->presentedSheet();
    QVERIFY(sheet != nullptr);
    // A sensitive picture opens behind a notice, and its image can be checked once it has been
    // revealed.
    if (isSensitive) {
        QVERIFY(sheet->isHiddenNoticeShown());
        QTest::mouseClick(sheet->revealButton(), Qt::LeftButton);
    }
    // Retried, since the picture need not be there as soon as the sheet is. The full 640 by 480
    // shows that it is not the thumbnail.
    QTRY_COMPARE(sheet->imageView()->image().size(), QSize(640, 480));
    QCOMPARE(sheet->imageView()->image().pixelColor(0, 0), QColor(Qt::red));

    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    const std::optional<ClipboardImage> copied = fixture.pasteboard().image();
    QVERIFY(copied.has_value());
    // Compares the encoded bytes, so a picture decoded and encoded again on the way would not pass
    // unless it came out identical.
    QCOMPARE(copied->data, picture.image.data);
    QCOMPARE(copied->mimeType, QStringLiteral("image/png"));
}

void TestHistoryPictures::aCopiedPictureShowsItsThumbnailOnceMade()
{
    TestStoreFixture fixture(historyStoreOptions());
    fixture.seed({itemAt(QStringLiteral("earlier that day"), localTime(3, 6, 12))});
    // Starts with no permits, so the thumbnail maker blocks in acquire() until the test releases
    // one. That holds the state without a thumbnail for as long as the checks need it. The maker
    // has to run off the test's thread, or the release would not be reached.
    QSemaphore decoding;
    fixture.store().setThumbnailMaker([&](const ClipboardImage&) {
        decoding.acquire();
        return ImageItems::png(QSize(160, 120), Qt::red);
    });
    ScriptedPrompter prompter;
    ManualScheduler scheduler;
    const std::unique_ptr<ContentView> view = showBrowser(fixture, prompter, scheduler);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    ClipboardImage copied = storedPicture(QSize(640, 480)).image;
    // With the thumbnail and digest removed, the copied picture arrives without the parts that
    // storedPicture() filled in, and the thumbnail has to come from the maker above.
    copied.thumbnail.clear();
    copied.digest.clear();
    fixture.pasteboard().copyImageFromOtherApp(copied);
    fixture.store().pollClipboard();
    // The row must appear while the maker is still blocked, so listing a picture does not wait for
    // its thumbnail.
    QTRY_COMPARE(view->itemListModel().rowCount(), 2);
    const QModelIndex row = view->itemListModel().index(0);
    QCOMPARE(row.data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Image 640 \u00d7 480 (PNG)"));
    QWidget* viewport = view->itemList()->viewport();
    // The placeholder stands in its place, without the picture.
    QCOMPARE(redPixels(viewport, view->itemList()->visualRect(row)), 0);

    decoding.release();
    // Painted again on each try until the thumbnail arrives. The maker returns 160 by 120 pixels,
    // 19200 in all, so 1000 leaves room for a smaller drawing yet rules out a few stray pixels.
    QTRY_VERIFY(redPixels(viewport, view->itemList()->visualRect(row)) > 1000);
}

QTEST_MAIN(TestHistoryPictures)
#include "tst_historypictures.moc"
