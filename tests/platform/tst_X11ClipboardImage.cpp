// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read from and written to the X11 clipboard through the pasteboard
// and its reader thread, against real owners (xclip, and this program started
// again as an owner of several formats at once) on an Xvfb of its own.
#include "PrivateXServer.h"
#include "TestPictures.h"
#include "Xclip.h"
#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

using TestPictures::encoded;
using TestPictures::noise;
using TestPictures::plain;

namespace {

// The parent passes this as the first argument and main() looks for it there, before anything else
// is started.
const QString ownerSwitch = QStringLiteral("--own-clipboard");

// Another application holding the clipboard until it is destroyed.
class Owner
{
public:
    // xclip offering `bytes` as `type` alone, as a screenshot tool does.
    static std::unique_ptr<Owner> xclip(const QByteArray& type, const QByteArray& bytes)
    {
        // The constructor is private, which std::make_unique could not call.
        auto owner = std::unique_ptr<Owner>(new Owner);
        // With -quiet xclip stays in the foreground instead of forking, so killing this process
        // really ends the ownership.
        owner->m_process.start(QStringLiteral("xclip"),
                               {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                QStringLiteral("clipboard"), QStringLiteral("-t"),
                                QString::fromLatin1(type), QStringLiteral("-i")});
        // Nothing here waits: QProcess holds the bytes back until the program runs and sends them
        // from the event loop. The owner is therefore returned before it has the clipboard, and
        // callers wait for the change count.
        owner->m_process.write(bytes);
        // xclip takes the clipboard once its input ends.
        owner->m_process.closeWriteChannel();
        return owner;
    }

    // This program as a Qt application offering every format at once.
    static std::unique_ptr<Owner> offering(const QList<std::pair<QByteArray, QByteArray>>& formats)
    {
        auto owner = std::unique_ptr<Owner>(new Owner);
        QStringList arguments{ownerSwitch};
        for (const auto& [type, bytes] : formats) {
            // The list grows by two for each format, so the files are named 1, 3, 5 and so on and
            // never collide.
            const QString path = owner->m_files.filePath(QString::number(arguments.size()));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                return nullptr;
            }
            arguments << QString::fromLatin1(type) << path;
        }
        owner->m_process.start(QCoreApplication::applicationFilePath(), arguments);
        // It says when the clipboard is its own.
        if (!owner->m_process.waitForReadyRead(10000)) {
            return nullptr;
        }
        return owner;
    }

    ~Owner()
    {
        // Ends the ownership. Waiting for the exit keeps QProcess from being destroyed with its
        // program still running, and keeps the files until after that.
        m_process.kill();
        m_process.waitForFinished();
    }

    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

private:
    Owner() = default;

    QTemporaryDir m_files;
    QProcess m_process;
};

// The owner's side: offers the TYPE PATH pairs and runs until killed.
int ownClipboard(int argc, char** argv)
{
    // The child inherits the parent's environment, including the platform that main() sets before
    // the tests run.
    QGuiApplication application(argc, argv);
    auto* data = new QMimeData;
    const QStringList arguments = QCoreApplication::arguments();
    // Argument 0 is the program and 1 the switch, so pairs begin at 2: two formats make six
    // arguments, read at 2 and 4. A type without a path at the end is ignored.
    for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
        QFile file(arguments.at(i + 1));
        if (!file.open(QIODevice::ReadOnly)) {
            return 2;
        }
        data->setData(arguments.at(i), file.readAll());
    }
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    std::puts("ready");
    // Output to a pipe is buffered in full, so without the flush the parent would wait in vain for
    // its ten seconds.
    std::fflush(stdout);
    // X11 clipboard data is sent when somebody asks for it, so the owner must keep its event loop
    // running.
    return QGuiApplication::exec();
}

using Formats = QList<std::pair<QByteArray, QByteArray>>;

} // namespace

class TestX11ClipboardImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureIsReadByteExact_data();
    void pictureIsReadByteExact();
    void severalFormatsOffered_data();
    void severalFormatsOffered();
    void writeBackOffersTheTypeAndPng_data();
    void writeBackOffersTheTypeAndPng();
};

void TestX11ClipboardImage::pictureIsReadByteExact_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    QTest::newRow("small PNG in one piece")
        << QByteArray("image/png") << encoded(plain(300, 200), "PNG") << QSize(300, 200);
    // xclip sends more than a quarter of the server's largest request (4 MB on
    // Xvfb) in pieces, by the INCR protocol.
    QTest::newRow("PNG of about 4.6 MB, in pieces")
        << QByteArray("image/png") << encoded(noise(1280, 1200), "PNG") << QSize(1280, 1200);
    QTest::newRow("JPEG") << QByteArray("image/jpeg") << encoded(plain(64, 48), "JPG")
                          << QSize(64, 48);
}

void TestX11ClipboardImage::pictureIsReadByteExact()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    // Made before the owner starts, so that the copy is seen as a change and brings the count to
    // 1.
    QtPasteboard pasteboard(QGuiApplication::clipboard());
    const std::unique_ptr<Owner> owner = Owner::xclip(type, bytes);
    // This wait also runs the event loop that feeds the picture to xclip.
    QTRY_COMPARE(pasteboard.changeCount(), 1);
    QCOMPARE(pasteboard.text(), std::nullopt);
    const std::optional<ClipboardImage> image = pasteboard.image();
    QVERIFY(image);
    QCOMPARE(image->mimeType, QString::fromLatin1(type));
    QCOMPARE(QSize(image->width, image->height), size);
    // Compared before the content so that a transfer cut short is reported with both lengths.
    QCOMPARE(image->data.size(), bytes.size());
    QVERIFY(image->data == bytes);
}

void TestX11ClipboardImage::severalFormatsOffered_data()
{
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QByteArray>("imageType");

    const QByteArray png = encoded(plain(30, 20), "PNG");
    const QByteArray jpeg = encoded(plain(30, 20), "JPG");
    QTest::newRow("text wins over a picture")
        << Formats{{"image/png", png}, {"text/plain", "caption"}}
        << std::optional<QString>(QStringLiteral("caption")) << QByteArray();
    QTest::newRow("a picture marked secret is not read")
        << Formats{{"image/png", png}, {"x-kde-passwordManagerHint", "secret"}}
        << std::optional<QString>() << QByteArray();
    // The JPEG is listed first, so taking the first image type would fail.
    QTest::newRow("PNG before another type") << Formats{{"image/jpeg", jpeg}, {"image/png", png}}
                                             << std::optional<QString>() << QByteArray("image/png");
    QTest::newRow("an unreadable picture is nothing")
        << Formats{{"image/png", "\x89PNG, then nothing"}} << std::optional<QString>()
        << QByteArray();
}

void TestX11ClipboardImage::severalFormatsOffered()
{
    QFETCH(Formats, formats);
    QFETCH(std::optional<QString>, text);
    QFETCH(QByteArray, imageType);

    QtPasteboard pasteboard(QGuiApplication::clipboard());
    const std::unique_ptr<Owner> owner = Owner::offering(formats);
    QVERIFY(owner);
    // All rows expect the count to rise, also those where neither text nor picture may come out.
    QTRY_COMPARE(pasteboard.changeCount(), 1);
    QCOMPARE(pasteboard.text(), text);
    QCOMPARE(pasteboard.image().has_value(), !imageType.isEmpty());
    if (!imageType.isEmpty()) {
        QCOMPARE(pasteboard.image()->mimeType, QString::fromLatin1(imageType));
        // Looks up the bytes the row offered under the expected type, so the table needs no column
        // for them.
        for (const auto& [type, bytes] : formats) {
            if (type == imageType) {
                QCOMPARE(pasteboard.image()->data, bytes);
            }
        }
    }
}

void TestX11ClipboardImage::writeBackOffersTheTypeAndPng_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("convertedToPng");

    QTest::newRow("PNG") << QByteArray("image/png") << encoded(noise(400, 300), "PNG") << false;
    QTest::newRow("JPEG") << QByteArray("image/jpeg") << encoded(plain(400, 300), "JPG") << true;
}

void TestX11ClipboardImage::writeBackOffersTheTypeAndPng()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, convertedToPng);

    QtPasteboard pasteboard(QGuiApplication::clipboard());
    {
        // This owner lives only for the block: it is killed once its text has been counted, and
        // the write below finds it gone.
        const std::unique_ptr<Owner> before = Owner::xclip("text/plain", "theirs");
        QTRY_COMPARE(pasteboard.changeCount(), 1);
    }
    ClipboardImage image;
    image.mimeType = QString::fromLatin1(type);
    // Filled in by hand, so the size has to match the 400 by 300 pictures in the rows.
    image.width = 400;
    image.height = 300;
    image.data = bytes;
    pasteboard.clearAndWriteImage(image);
    // One for "theirs" and one for the write, which must count at once, without the event loop
    // running.
    QCOMPARE(pasteboard.changeCount(), 2);

    // TARGETS is the X11 request for the list of types an owner offers. It is repeated until the
    // new ownership shows.
    QTRY_VERIFY(Xclip::read(QStringLiteral("TARGETS")).contains("image/png"));
    const QByteArray targets = Xclip::read(QStringLiteral("TARGETS"));
    QVERIFY2(targets.contains(type), targets.constData());
    QVERIFY(!targets.contains("text/plain"));
    QVERIFY(Xclip::read(QString::fromLatin1(type)) == bytes);
    // Only the JPEG row has a converted PNG; for the PNG row the comparison above has already
    // covered these bytes.
    if (convertedToPng) {
        QCOMPARE(QImage::fromData(Xclip::read(QStringLiteral("image/png")), "PNG").size(),
                 QSize(400, 300));
    }

    // Our write came back from the X server before this copy: had it been
    // counted, the count would be one higher.
    const std::unique_ptr<Owner> after = Owner::xclip("text/plain", "theirs again");
    // Waits for the text because a wrongly counted echo could make the count 3 too early.
    QTRY_COMPARE(pasteboard.text(), QStringLiteral("theirs again"));
    QCOMPARE(pasteboard.changeCount(), 3);
}

int main(int argc, char** argv)
{
    // Has to come first: a child started as an owner must join the server already running, not
    // start another one and run the tests again.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == ownerSwitch) {
        return ownClipboard(argc, argv);
    }
    // Declared before the application, so it is up when Qt connects and is stopped only after the
    // application has gone.
    const PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    // Qt reads this while the application is constructed, so setting it later would have no
    // effect.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    TestX11ClipboardImage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_X11ClipboardImage.moc"
