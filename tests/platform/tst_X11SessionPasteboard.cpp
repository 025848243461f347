// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 clipboard read and written through connections of our own while Qt
// is no X client (as on Wayland beside XWayland), against xclip on an Xvfb of
// its own.
#include "PrivateXServer.h"
#include "TestPictures.h"
#include "Xclip.h"
#include "platform/X11SessionPasteboard.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <memory>

using TestPictures::encoded;
using TestPictures::plain;

// Copies made by xclip must be noticed and read here, and what is written here must be readable by
// xclip. Two counters are compared along the way: changeCount() rises for foreign copies and for
// own writes, while the listener behind m_changes is told of foreign copies alone. init() opens a
// new pasteboard and installs the listener for each run, so both counters start again from zero.
class TestX11SessionPasteboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_pasteboard = X11SessionPasteboard::open();
        QVERIFY(m_pasteboard);
        // The test object lives through all runs, so its counter is set back by hand before the
        // listener can raise it.
        m_changes = 0;
        QVERIFY(m_pasteboard->setChangeListener([this] { ++m_changes; }));
    }
    void cleanup() { m_pasteboard.reset(); }

    void copiesAreReadAndOwnWritesCountedOnce_data();
    void copiesAreReadAndOwnWritesCountedOnce();
    void pictureReadAndWrittenWithPng();
    void abandonedClipboardIsTold();

private:
    std::unique_ptr<X11SessionPasteboard> m_pasteboard;
    int m_changes = 0;
};

void TestX11SessionPasteboard::copiesAreReadAndOwnWritesCountedOnce_data()
{
    QTest::addColumn<QString>("written");
    QTest::newRow("short") << QStringLiteral("ours: \u00fcber \u4e2d");
    QTest::newRow("over 1 MB, in pieces") << QString(1100 * 1024, QLatin1Char('w'));
}

void TestX11SessionPasteboard::copiesAreReadAndOwnWritesCountedOnce()
{
    QFETCH(QString, written);

    {
        // The inner scope ends this xclip before our own write, so the write follows a copy whose
        // owner is gone.
        const Xclip::Copier before = Xclip::copy("UTF8_STRING", "theirs");
        QTRY_COMPARE(m_pasteboard->changeCount(), 1);
        QCOMPARE(m_pasteboard->text(), QStringLiteral("theirs"));
        QCOMPARE(m_changes, 1);
    }

    m_pasteboard->clearAndWriteText(written);
    // Compared without waiting: the write has to be counted within the call, not when the X server
    // reports the new owner.
    QCOMPARE(m_pasteboard->changeCount(), 2);
    QTRY_VERIFY(Xclip::read(QStringLiteral("UTF8_STRING")) == written.toUtf8());
    QVERIFY(Xclip::read(QStringLiteral("text/plain")) == written.toUtf8());

    // Our write came back from the X server before this copy: had it been
    // counted again, the count would be one higher.
    const Xclip::Copier after = Xclip::copy("UTF8_STRING", "theirs again");
    QTRY_COMPARE(m_pasteboard->text(), QStringLiteral("theirs again"));
    QCOMPARE(m_pasteboard->changeCount(), 3);
    // The foreign copies are the first and third of the three changes, so the listener has been
    // called twice.
    QCOMPARE(m_changes, 2);
}

void TestX11SessionPasteboard::pictureReadAndWrittenWithPng()
{
    const QByteArray png = encoded(plain(40, 30), "PNG");
    {
        const Xclip::Copier copier = Xclip::copy("image/png", png);
        QTRY_COMPARE(m_pasteboard->changeCount(), 1);
    }
    // A clipboard holding just a picture gives no text at all, which differs from an empty text.
    QCOMPARE(m_pasteboard->text(), std::nullopt);
    QVERIFY(m_pasteboard->image());
    // The bytes must come through as copied; decoding and encoding them again could change them.
    QCOMPARE(m_pasteboard->image()->data, png);

    ClipboardImage image;
    image.mimeType = QStringLiteral("image/jpeg");
    image.width = 64;
    image.height = 48;
    image.data = encoded(plain(64, 48), "JPG");
    m_pasteboard->clearAndWriteImage(image);
    QCOMPARE(m_pasteboard->changeCount(), 2);
    // Only a JPEG was written, so the PNG target is an addition of the pasteboard, and the test
    // waits for it before reading either format.
    QTRY_VERIFY(Xclip::read(QStringLiteral("TARGETS")).contains("image/png"));
    QVERIFY(Xclip::read(QStringLiteral("image/jpeg")) == image.data);
    // The PNG is made from the JPEG and has no expected bytes to compare with, so its format and
    // size are checked.
    QCOMPARE(QImage::fromData(Xclip::read(QStringLiteral("image/png")), "PNG").size(),
             QSize(64, 48));
    // Offering the PNG belongs to the same write and must not raise the count again.
    QCOMPARE(m_pasteboard->changeCount(), 2);
}

void TestX11SessionPasteboard::abandonedClipboardIsTold()
{
    int abandoned = 0;
    QVERIFY(m_pasteboard->setAbandonListener([&] { ++abandoned; }));
    {
        const Xclip::Copier copier = Xclip::copy("UTF8_STRING", "left behind");
        // The text has to be read while xclip still runs, as it is gone from the clipboard once
        // the scope ends. Leaving the scope then leaves the clipboard with no new owner.
        QTRY_COMPARE(m_pasteboard->text(), QStringLiteral("left behind"));
    }
    QTRY_COMPARE(abandoned, 1);
    // What the store does then: it gives the text out again, as our write.
    m_pasteboard->clearAndWriteText(QStringLiteral("left behind"));
    QTRY_COMPARE(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("left behind"));
    // The copy is change one and our write change two; the loss of the owner in between is not
    // counted.
    QCOMPARE(m_pasteboard->changeCount(), 2);
    QCOMPARE(abandoned, 1);
}

int main(int argc, char** argv)
{
    const PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    // Qt picks its platform when the application is constructed, so this has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestX11SessionPasteboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_X11SessionPasteboard.moc"
