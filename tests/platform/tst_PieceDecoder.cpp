// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PieceDecoder.h"

#include <QTest>

// A text read in pieces must come out exactly as decoding it whole would,
// wherever the pieces split it and however wrong the announced size was.
class TestPieceDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give the raw bytes, how they are encoded, how many go into one append() and the size
    // told to the constructor.
    void decodesPiecesAsOneText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("expectedBytes");

        // The UTF-8 form is 20 bytes: 4 for the first word, 6 for the two kanji, 4 for the emoji,
        // 3 for the last word and 3 spaces.
        const QByteArray mixed = QStringLiteral("zoë 東京 🙂 end").toUtf8();
        QTest::newRow("whole") << mixed << true << int(mixed.size()) << int(mixed.size());
        // Every character of two, three and four bytes is split somewhere.
        QTest::newRow("one byte a piece") << mixed << true << 1 << int(mixed.size());
        QTest::newRow("two bytes a piece") << mixed << true << 2 << int(mixed.size());
        QTest::newRow("three bytes a piece") << mixed << true << 3 << int(mixed.size());
        // The first piece of 5 bytes already passes the 4 announced, so the size may be a hint but
        // not a limit.
        QTest::newRow("more than announced") << mixed << true << 5 << 4;
        QTest::newRow("nothing announced") << mixed << true << 7 << 0;
        QTest::newRow("far less than announced") << mixed << true << 7 << 1000;
        QTest::newRow("latin-1") << QByteArray("caf\xe9 cr\xe8me") << false << 3 << 10;
        // The loop below makes no append() here, so take() runs on an untouched decoder.
        QTest::newRow("empty") << QByteArray() << true << 1 << 0;
    }

    void decodesPiecesAsOneText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(int, pieceSize);
        QFETCH(int, expectedBytes);

        PieceDecoder decoder(utf8 ? PieceDecoder::Encoding::utf8 : PieceDecoder::Encoding::latin1,
                             expectedBytes);
        // mid() cuts the last piece short where needed: 20 bytes in pieces of 7 go in as 7, 7 and
        // 6.
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
            const QByteArray piece = bytes.mid(at, pieceSize);
            decoder.append(piece.constData(), piece.size());
        }
        const QString text = decoder.take();
        QCOMPARE(text, utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
    }

    // Some owners send the C string's terminator with the text.
    void terminatorAtTheEndIsLeftOut()
    {
        PieceDecoder decoder(PieceDecoder::Encoding::utf8, 6);
        decoder.append("abc", 3);
        // The length of 3 is passed by hand, so the zero byte does reach the decoder.
        decoder.append("de\0", 3);
        QCOMPARE(decoder.take(), QStringLiteral("abcde"));
    }

    void aTextFarSmallerThanAnnouncedGivesBackTheRoom()
    {
        PieceDecoder decoder(PieceDecoder::Encoding::utf8, 1024 * 1024);
        decoder.append("short", 5);
        const QString text = decoder.take();
        QCOMPARE(text, QStringLiteral("short"));
        // Comparing the text alone would not notice a short string still holding the room reserved
        // for a mebibyte.
        QVERIFY2(text.capacity() < 1024, qPrintable(QString::number(text.capacity())));
    }
};

QTEST_APPLESS_MAIN(TestPieceDecoder)
#include "tst_PieceDecoder.moc"
