// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 clipboard owned by a connection and thread of our own, read by
// xclip and taken from us by xclip, on an Xvfb of its own.
#include "PrivateXServer.h"
#include "platform/X11ClipboardOwner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <memory>
#include <xcb/xcb.h>

namespace {

// What xclip reads from the clipboard as `target`.
QByteArray clipboardAs(const QString& target)
{
    QProcess reader;
    QByteArray output;
    QObject::connect(&reader, &QProcess::readyReadStandardOutput,
                     [&] { output += reader.readAllStandardOutput(); });
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), target});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000)) {
        return {};
    }
    return output + reader.readAllStandardOutput();
}

QList<QByteArray> targets()
{
    return clipboardAs(QStringLiteral("TARGETS")).split('\n');
}

// Far beyond the core protocol's request size (256 KiB on Xvfb), so that it
// goes in pieces; several bytes per character where it is not ASCII.
QString largeText()
{
    QString text;
    QRandomGenerator random(11);
    const QString alphabet = QStringLiteral("abcdefghij \n\u00e9\u00df\u4e2d");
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
        QVERIFY(m_owner);
    }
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
        const QByteArray served = clipboardAs(target);
        QCOMPARE(served.size(), text.toUtf8().size());
        QVERIFY2(served == text.toUtf8(), qPrintable(target));
    }
    QVERIFY(clipboardAs(QStringLiteral("STRING")) == text.toLatin1());
}

void TestX11ClipboardOwner::imageIsServedByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray small("\x89PNG\r\n\x1a\n", 8);
    small.append(QByteArray(300, '\0'));
    QTest::newRow("small") << small;
    QByteArray large(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
    QTest::newRow("3 MB, in pieces") << large;
}

void TestX11ClipboardOwner::imageIsServedByteExact()
{
    QFETCH(QByteArray, bytes);

    m_owner->own({{"image/png", bytes}});
    QTRY_VERIFY(targets().contains("image/png"));
    QVERIFY(!targets().contains("UTF8_STRING"));
    QVERIFY(clipboardAs(QStringLiteral("image/png")) == bytes);
    QVERIFY(clipboardAs(QStringLiteral("UTF8_STRING")).isEmpty());
}

void TestX11ClipboardOwner::offerAddedToTheContentStillOwned()
{
    const quint64 first = m_owner->own({{"image/jpeg", "first"}});
    const quint64 second = m_owner->own({{"image/jpeg", "second"}});
    m_owner->offerAlso(first, "image/png", "late for the first");
    m_owner->offerAlso(second, "image/png", "for the second");
    QTRY_VERIFY(targets().contains("image/png"));
    QCOMPARE(clipboardAs(QStringLiteral("image/jpeg")), QByteArray("second"));
    QCOMPARE(clipboardAs(QStringLiteral("image/png")), QByteArray("for the second"));
}

void TestX11ClipboardOwner::givenUpWhenAnotherProgramCopies()
{
    int lost = 0;
    QObject context;
    connect(
        m_owner.get(), &X11ClipboardOwner::lost, &context, [&] { ++lost; }, Qt::QueuedConnection);
    m_owner->own(X11ClipboardOwner::textOffers(QStringLiteral("ours")));
    QTRY_COMPARE(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("ours"));
    QCOMPARE(lost, 0);

    QProcess copier;
    copier.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                           QStringLiteral("clipboard"), QStringLiteral("-i")});
    copier.write("theirs");
    copier.closeWriteChannel();
    QTRY_COMPARE(lost, 1);
    QCOMPARE(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("theirs"));

    // Taken back, it is ours again, and xclip is the one to give it up.
    m_owner->own(X11ClipboardOwner::textOffers(QStringLiteral("ours again")));
    QTRY_COMPARE(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("ours again"));
    QTRY_COMPARE(copier.state(), QProcess::NotRunning);
    QCOMPARE(lost, 1);
}

int main(int argc, char** argv)
{
    const PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    // The server starts afresh whenever its last client leaves, refusing
    // connections meanwhile: this one stays for the whole run.
    xcb_connection_t* const keeper = xcb_connect(nullptr, nullptr);
    const auto disconnect = qScopeGuard([keeper] { xcb_disconnect(keeper); });
    QCoreApplication application(argc, argv);
    TestX11ClipboardOwner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_X11ClipboardOwner.moc"
