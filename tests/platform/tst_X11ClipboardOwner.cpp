// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 clipboard owned by a connection and thread of our own, read by
// xclip and taken from us by xclip, on an Xvfb of its own.
#include "PrivateXServer.h"
#include "Xclip.h"
#include "platform/X11ClipboardOwner.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

// Content is put on the clipboard by the owner under test and read back by xclip, a separate
// program, so what is compared has passed through the X server. targets() lists the formats on
// offer, and the tests poll it or the content itself until the new ownership shows, then compare.
// init() and cleanup() give each run of a test function its own owner, while main() starts the
// private server before the application and the tests exist.
QList<QByteArray> targets()
{
    return Xclip::read(QStringLiteral("TARGETS")).split('\n');
}

// Far beyond the core protocol's request size (256 KiB on Xvfb), so that it
// goes in pieces; several bytes per character where it is not ASCII.
QString largeText()
{
    QString text;
    // The fixed seed gives the same text in each run, so a failure can be repeated.
    QRandomGenerator random(11);
    const QString alphabet = QStringLiteral("abcdefghij \n\u00e9\u00df\u4e2d");
    // The limit counts UTF-16 units, 1,228,800 of them. In UTF-8 two of the letters take two bytes
    // and one takes three, so more bytes than that are served.
    while (text.size() < 1200 * 1024) {
        text += alphabet.at(int(random.bounded(alphabet.size())));
    }
    return text;
}

} // namespace

class TestX11ClipboardOwner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_owner = X11ClipboardOwner::open();
        // When a check in init() fails, Qt Test skips the test function, so the tests can use
        // m_owner without looking for null.
        QVERIFY(m_owner);
    }
    // Without this the next init() would open a second owner while the old one still exists,
    // because the assignment destroys the old object last.
    void cleanup() { m_owner.reset(); }

    void textIsServedByteExact_data();
    void textIsServedByteExact();
    void imageIsServedByteExact_data();
    void imageIsServedByteExact();
    void offerAddedToTheContentStillOwned();
    void givenUpWhenAnotherProgramCopies();

private:
    std::unique_ptr<X11ClipboardOwner> m_owner;
};

void TestX11ClipboardOwner::textIsServedByteExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short, not ASCII") << QStringLiteral("caf\u00e9 \u4e2d\u6587 \U0001f600");
    QTest::newRow("over 1 MB, in pieces") << largeText();
}

void TestX11ClipboardOwner::textIsServedByteExact()
{
    QFETCH(QString, text);

    m_owner->own(X11ClipboardOwner::textOffers(text));
    QTRY_VERIFY(targets().contains("UTF8_STRING"));
    const QList<QByteArray> offered = targets();
    for (const char* name : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8",
                             "TEXT", "STRING", "text/plain"}) {
        QVERIFY2(offered.contains(name), name);
    }
    for (const QString& target :
         {QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
          QStringLiteral("TEXT"), QStringLiteral("text/plain")}) {
        const QByteArray served = Xclip::read(target);
        // Comparing the sizes first reports a cut transfer as two numbers; the check after it
        // names the target instead of printing the content.
        QCOMPARE(served.size(), text.toUtf8().size());
        QVERIFY2(served == text.toUtf8(), qPrintable(target));
    }
    // STRING means Latin-1 by the X conventions, so it stays out of the UTF-8 loop. For characters
    // beyond Latin-1, what toLatin1() makes of them is expected.
    QVERIFY(Xclip::read(QStringLiteral("STRING")) == text.toLatin1());
}

void TestX11ClipboardOwner::imageIsServedByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray small("\x89PNG\r\n\x1a\n", 8);
    // Zero bytes would cut the content short wherever it was handled as a C string; all 308 bytes
    // have to arrive.
    small.append(QByteArray(300, '\0'));
    QTest::newRow("small") << small;
    QByteArray large(3 * 1024 * 1024, Qt::Uninitialized);
    // fillRange() counts 32-bit words: 3,145,728 bytes make 786,432 of them with no remainder, so
    // no byte stays uninitialized.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
    QTest::newRow("3 MB, in pieces") << large;
}

void TestX11ClipboardOwner::imageIsServedByteExact()
{
    QFETCH(QByteArray, bytes);

    m_owner->own({{"image/png", bytes}});
    QTRY_VERIFY(targets().contains("image/png"));
    QVERIFY(!targets().contains("UTF8_STRING"));
    QVERIFY(Xclip::read(QStringLiteral("image/png")) == bytes);
    QVERIFY(Xclip::read(QStringLiteral("UTF8_STRING")).isEmpty());
}

void TestX11ClipboardOwner::offerAddedToTheContentStillOwned()
{
    const quint64 first = m_owner->own({{"image/jpeg", "first"}});
    const quint64 second = m_owner->own({{"image/jpeg", "second"}});
    // The number from the first own() is out of date by now, so this picture must not show up
    // beside the second content.
    m_owner->offerAlso(first, "image/png", "late for the first");
    m_owner->offerAlso(second, "image/png", "for the second");
    QTRY_VERIFY(targets().contains("image/png"));
    QCOMPARE(Xclip::read(QStringLiteral("image/jpeg")), QByteArray("second"));
    QCOMPARE(Xclip::read(QStringLiteral("image/png")), QByteArray("for the second"));
}

void TestX11ClipboardOwner::givenUpWhenAnotherProgramCopies()
{
    int lost = 0;
    // Declared after the counter and so destroyed before it: the connection ends before the
    // variable its lambda refers to is gone.
    QObject context;
    connect(
        m_owner.get(), &X11ClipboardOwner::lost, &context, [&] { ++lost; }, Qt::QueuedConnection);
    m_owner->own(X11ClipboardOwner::textOffers(QStringLiteral("ours")));
    QTRY_COMPARE(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("ours"));
    QCOMPARE(lost, 0);

    // xclip has to keep running to serve what it copied, so the copier is held until the end of
    // the test.
    const Xclip::Copier copier = Xclip::copy("UTF8_STRING", "theirs");
    QTRY_COMPARE(lost, 1);
    QCOMPARE(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("theirs"));

    // Taken back, it is ours again, and xclip is the one to give it up.
    m_owner->own(X11ClipboardOwner::textOffers(QStringLiteral("ours again")));
    QTRY_COMPARE(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("ours again"));
    // xclip exits once the selection is taken from it, which makes its process state proof of the
    // takeover.
    QTRY_COMPARE(copier->state(), QProcess::NotRunning);
    QCOMPARE(lost, 1);
}

int main(int argc, char** argv)
{
    // Declared first, the server is up before anything connects to it and is destroyed after the
    // application and the test.
    const PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    QCoreApplication application(argc, argv);
    TestX11ClipboardOwner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_X11ClipboardOwner.moc"
