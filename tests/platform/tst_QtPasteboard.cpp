// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"
#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTest>
#include <memory>

using TestPictures::encoded;
using TestPictures::plain;

// Offscreen Qt keeps an in-process clipboard: "another application" is the
// test writing to QClipboard directly.
class TestQtPasteboard : public QObject
{
    Q_OBJECT

private:
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }

    // The tests read changeCount() right after this call, so they depend on the clipboard emitting
    // its signal within setText().
    void copyFromOtherApp(const QString& text) { clipboard()->setText(text); }

private Q_SLOTS:
    // Runs before a test builds its pasteboard, so this clearing is not counted.
    void init() { clipboard()->clear(); }

    void textPresentBeforeConstructionIsNotAChange()
    {
        copyFromOtherApp(QStringLiteral("already there"));
        QtPasteboard pasteboard(clipboard());

        // Counting starts at construction, while text() reads whatever the clipboard holds now.
        QCOMPARE(pasteboard.changeCount(), 0);
        QCOMPARE(pasteboard.text(), QStringLiteral("already there"));
    }

    void everyForeignChangeRaisesTheCountOnce()
    {
        QtPasteboard pasteboard(clipboard());

        copyFromOtherApp(QStringLiteral("one"));
        QCOMPARE(pasteboard.changeCount(), 1);
        // The same text copied again is a change too: writes are counted, not differences in
        // content.
        copyFromOtherApp(QStringLiteral("one"));
        QCOMPARE(pasteboard.changeCount(), 2);
        QCOMPARE(pasteboard.text(), QStringLiteral("one"));
    }

    void ownWriteIsCountedOnceWhenItReturns()
    {
        QtPasteboard pasteboard(clipboard());
        copyFromOtherApp(QStringLiteral("before"));
        // The foreign copy has made this 1. Our own write takes it to 2 and the last copy to 3.
        const long long before = pasteboard.changeCount();

        pasteboard.clearAndWriteText(QStringLiteral("copied back"));
        QCOMPARE(pasteboard.changeCount(), before + 1);
        // Lets a queued notification of our own write arrive, which must not add to the count.
        QCoreApplication::processEvents();
        QCOMPARE(pasteboard.changeCount(), before + 1);
        QCOMPARE(clipboard()->text(), QStringLiteral("copied back"));

        // Passing over our own notification must not leave a leftover that would swallow this
        // foreign one.
        copyFromOtherApp(QStringLiteral("after"));
        QCOMPARE(pasteboard.changeCount(), before + 2);
    }

    // Some platforms announce our own write only later, from the event loop.
    void lateNotificationOfOwnWriteIsNotCountedAgain()
    {
        QtPasteboard pasteboard(clipboard());
        {
            // Holds back the clipboard's signal during the write, as on a platform that has not
            // announced it yet. The write has to be counted without it.
            const QSignalBlocker quiet(clipboard());
            pasteboard.clearAndWriteText(QStringLiteral("copied back"));
        }
        QCOMPARE(pasteboard.changeCount(), 1);

        // The late notification, sent by hand. The clipboard still holds what we wrote, so the
        // count stays at 1.
        Q_EMIT clipboard()->changed(QClipboard::Clipboard);
        QCOMPARE(pasteboard.changeCount(), 1);

        // Ignoring the late signal is good for that one only; the next change counts again.
        copyFromOtherApp(QStringLiteral("next"));
        QCOMPARE(pasteboard.changeCount(), 2);
    }

    // Another application took the clipboard before our write was announced:
    // the notification is theirs and counts.
    void foreignChangeBeforeLateNotificationCounts()
    {
        QtPasteboard pasteboard(clipboard());
        {
            const QSignalBlocker quiet(clipboard());
            pasteboard.clearAndWriteText(QStringLiteral("copied back"));
            // Both writes happen in silence, so a single signal follows for the two. By then the
            // clipboard holds their text: our write gives 1 and the signal makes it 2.
            copyFromOtherApp(QStringLiteral("theirs"));
        }
        Q_EMIT clipboard()->changed(QClipboard::Clipboard);
        QCOMPARE(pasteboard.changeCount(), 2);
    }

    void selectionChangesAreIgnored()
    {
        QtPasteboard pasteboard(clipboard());
        // The same signal reports all clipboard modes, and just the ordinary clipboard is watched.
        Q_EMIT clipboard()->changed(QClipboard::Selection);
        Q_EMIT clipboard()->changed(QClipboard::FindBuffer);
        QCOMPARE(pasteboard.changeCount(), 0);
    }

    void recordableText_data()
    {
        // Maps a format name to its bytes, from which the test fills a QMimeData.
        QTest::addColumn<QVariantMap>("formats");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("expected");

        // No row here expects a picture, so these bytes need not form a whole one.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
        QTest::newRow("plain text")
            << QVariantMap{{"text/plain", QByteArray("hello")}} << true << "hello";
        QTest::newRow("UTF-8 text")
            << QVariantMap{{"text/plain;charset=utf-8", QByteArray("zoë")}} << true << "zoë";
        // Empty text gives an optional holding an empty string, which is not the same as no text
        // at all.
        QTest::newRow("empty text is still text")
            << QVariantMap{{"text/plain", QByteArray()}} << true << "";
        QTest::newRow("image only") << QVariantMap{{"image/png", png}} << false << "";
        QTest::newRow("files only")
            << QVariantMap{{"text/uri-list", QByteArray("file:///tmp/a\r\n")}} << false << "";
        QTest::newRow("password marked secret")
            << QVariantMap{{"text/plain", QByteArray("hunter2")},
                           {"x-kde-passwordManagerHint", QByteArray("secret")}}
            << false << "";
        // The value of the hint decides, not its presence.
        QTest::newRow("hint with another value is recorded")
            << QVariantMap{{"text/plain", QByteArray("shared")},
                           {"x-kde-passwordManagerHint", QByteArray("public")}}
            << true << "shared";
        QTest::newRow("hint alone")
            << QVariantMap{{"x-kde-passwordManagerHint", QByteArray("secret")}} << false << "";
        QTest::newRow("text beside an image")
            << QVariantMap{{"image/png", png}, {"text/plain", QByteArray("caption")}} << true
            << "caption";
    }

    void recordableText()
    {
        QFETCH(QVariantMap, formats);
        QFETCH(bool, hasText);
        QFETCH(QString, expected);

        QMimeData data;
        for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
            data.setData(it.key(), it.value().toByteArray());
        }
        const std::optional<QString> text = QtPasteboard::recordableText(&data);
        // A mismatch returns from the test here, so the optional is not read when it is empty.
        QCOMPARE(text.has_value(), hasText);
        if (hasText) {
            QCOMPARE(*text, expected);
        }
    }

    // The pointer is checked before use, so a caller need not do it.
    void nullDataIsNotText() { QVERIFY(!QtPasteboard::recordableText(nullptr).has_value()); }

    void recordableImage_data()
    {
        QTest::addColumn<QVariantMap>("formats");
        QTest::addColumn<QString>("expectedType");
        QTest::addColumn<QSize>("expectedSize");

        // The two pictures differ in size, so the size in the result also tells which of them was
        // chosen.
        const QByteArray png = encoded(plain(40, 30), "PNG");
        const QByteArray jpeg = encoded(plain(20, 10), "JPG");
        QTest::newRow("PNG") << QVariantMap{{"image/png", png}} << "image/png" << QSize(40, 30);
        // The map is sorted by key, so the JPEG is set first. PNG has to win by preference and not
        // by being listed first.
        QTest::newRow("PNG before JPEG") << QVariantMap{{"image/jpeg", jpeg}, {"image/png", png}}
                                         << "image/png" << QSize(40, 30);
        QTest::newRow("JPEG without PNG")
            << QVariantMap{{"image/jpeg", jpeg}} << "image/jpeg" << QSize(20, 10);
        // The counterpart of "text beside an image" above: such a clipboard is recorded as text,
        // and no picture is taken from it as well.
        QTest::newRow("text wins")
            << QVariantMap{{"image/png", png}, {"text/plain", QByteArray("caption")}} << ""
            << QSize();
        QTest::newRow("password marked secret")
            << QVariantMap{{"image/png", png}, {"x-kde-passwordManagerHint", QByteArray("secret")}}
            << "" << QSize();
        // The format name promises a PNG, but no size can be read from the bytes, so the picture
        // is refused.
        QTest::newRow("unreadable bytes")
            << QVariantMap{{"image/png", QByteArray("\x89PNG garbage")}} << "" << QSize();
        QTest::newRow("files only")
            << QVariantMap{{"text/uri-list", QByteArray("file:///tmp/a.png\r\n")}} << "" << QSize();
    }

    void recordableImage()
    {
        QFETCH(QVariantMap, formats);
        QFETCH(QString, expectedType);
        QFETCH(QSize, expectedSize);

        QMimeData data;
        for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
            data.setData(it.key(), it.value().toByteArray());
        }
        const std::optional<ClipboardImage> image = QtPasteboard::recordableImage(&data);
        // An empty type in the table stands for a row without a picture.
        QCOMPARE(image.has_value(), !expectedType.isEmpty());
        if (image) {
            QCOMPARE(image->mimeType, expectedType);
            QCOMPARE(QSize(image->width, image->height), expectedSize);
            // The bytes have to be the ones offered, not the picture encoded anew.
            QCOMPARE(image->data, formats.value(expectedType).toByteArray());
        }
    }

    void pictureFromAnotherAppIsReadAsAnImage()
    {
        QtPasteboard pasteboard(clipboard());
        const QByteArray png = encoded(plain(40, 30), "PNG");
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        // The clipboard takes ownership of the object, so the test does not delete it.
        clipboard()->setMimeData(data);

        QCOMPARE(pasteboard.changeCount(), 1);
        // A clipboard with just a picture has no text, which is nullopt and not an empty string.
        QCOMPARE(pasteboard.text(), std::nullopt);
        QVERIFY(pasteboard.image());
        QCOMPARE(pasteboard.image()->data, png);
    }

    void imageWriteOffersItsTypeAndPngAndCountsOnce_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("bytes");
        // The expected formats in their order. A JPEG is offered in its own type first and as PNG
        // too, for programs that read nothing else.
        QTest::addColumn<QStringList>("offered");

        QTest::newRow("PNG") << "image/png" << encoded(plain(24, 12), "PNG")
                             << QStringList{"image/png"};
        QTest::newRow("JPEG") << "image/jpeg" << encoded(plain(24, 12), "JPG")
                              << QStringList{"image/jpeg", "image/png"};
    }

    void imageWriteOffersItsTypeAndPngAndCountsOnce()
    {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, offered);

        QtPasteboard pasteboard(clipboard());
        // The foreign copy makes the count 1, so the image write has to bring it to exactly 2.
        copyFromOtherApp(QStringLiteral("before"));
        ClipboardImage image;
        image.mimeType = mimeType;
        image.width = 24;
        image.height = 12;
        image.data = bytes;
        pasteboard.clearAndWriteImage(image);
        QCOMPARE(pasteboard.changeCount(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(pasteboard.changeCount(), 2);

        const QMimeData* data = clipboard()->mimeData();
        // Polled while events are handled, since the PNG form of a JPEG may come after the write
        // has returned. The pointer was fetched once, so the test relies on that form being added
        // to the same object.
        QTRY_COMPARE(data->formats(), offered);
        // Adding the second form must not pass for another change.
        QCOMPARE(pasteboard.changeCount(), 2);
        // The given type keeps its bytes as they were. The PNG form is checked by decoding it,
        // because its bytes are not known beforehand for a JPEG.
        QCOMPARE(data->data(mimeType), bytes);
        QCOMPARE(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG").size(),
                 QSize(24, 12));
    }

    void secretOnTheClipboardIsNotOffered()
    {
        QtPasteboard pasteboard(clipboard());
        auto* data = new QMimeData;
        data->setText(QStringLiteral("hunter2"));
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        clipboard()->setMimeData(data);

        // The change still counts although its text is withheld, so a reader of the count must
        // expect to find nothing to record.
        QCOMPARE(pasteboard.changeCount(), 1);
        QVERIFY(!pasteboard.text().has_value());
    }
};

// The clipboard belongs to the GUI application object, which this macro creates and the guiless
// one does not.
QTEST_MAIN(TestQtPasteboard)
#include "tst_QtPasteboard.moc"
