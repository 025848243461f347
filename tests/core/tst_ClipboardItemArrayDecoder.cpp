#include "core/ClipboardItemArrayDecoder.h"
#include "core/ClipboardItemJson.h"

#include <QTest>

namespace {

const QByteArray item1 =
    "{\"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\", \"content\": \"a \\\"quoted\\\" ]}, [{ "
    "text\\\\\", \"createdAt\": \"2024-03-05T14:07:09Z\"}";
const QByteArray item2 =
    "{\"isSensitive\": true, \"createdAt\": \"2024-03-05T15:00:00+01:00\", \"content\": "
    "\"two\\nlines é 😀\", \"id\": \"0f5e1c52-6c0e-4f7b-9b3c-2a51d1e0a7b4\", \"extra\": "
    "[[{\"deep\": \"]\"}]]}";

// What decodeDocument() gives: the items, or the error text.
struct Outcome
{
    QList<ClipboardItem> items;
    QString error;
    bool operator==(const Outcome&) const = default;
};

template <typename Decode> Outcome outcomeOf(Decode decode)
{
    try {
        return {decode(), QString()};
    } catch (const ClipboardItemDecodeError& error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

Outcome streamed(const QByteArray& document, qsizetype chunkSize)
{
    qsizetype offset = 0;
    ClipboardItemArrayDecoder decoder(
        [&] {
            const QByteArray chunk = document.mid(offset, chunkSize);
            offset += chunk.size();
            return chunk;
        },
        [&] { return document; });
    return outcomeOf([&] { return decoder.decode(); });
}

} // namespace

class TestClipboardItemArrayDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesWhatTheWholeDocumentGives_data();
    void givesWhatTheWholeDocumentGives();
    void readsTheDocumentOnceWhenItIsValid();
};

void TestClipboardItemArrayDecoder::givesWhatTheWholeDocumentGives_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("itemCount"); // -1: refused

    QTest::newRow("empty array") << QByteArray(" [ ]\n") << 0;
    QTest::newRow("two items, pretty")
        << QByteArray("[\n  " + item1 + ",\n  " + item2 + "\n]\n") << 2;
    QTest::newRow("two items, tight") << QByteArray("[" + item1 + "," + item2 + "]") << 2;
    QTest::newRow("repeated id") << QByteArray("[" + item1 + "," + item1 + "]") << 2;
    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("not an array") << QByteArray(item1) << -1;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[" + item1 + "]") << -1;
    QTest::newRow("unclosed array") << QByteArray("[" + item1) << -1;
    QTest::newRow("unclosed string") << QByteArray("[" + item1 + ", {\"id\": \"x]") << -1;
    QTest::newRow("trailing comma") << QByteArray("[" + item1 + ",]") << -1;
    QTest::newRow("leading comma") << QByteArray("[," + item1 + "]") << -1;
    QTest::newRow("missing comma") << QByteArray("[" + item1 + " " + item2 + "]") << -1;
    QTest::newRow("garbage after") << QByteArray("[" + item1 + "] x") << -1;
    QTest::newRow("two arrays") << QByteArray("[][]") << -1;
    QTest::newRow("wrong item, then bad syntax")
        << QByteArray("[" + item1 + ", {\"id\": 1}, {\"content\": tru}]") << -1;
    QTest::newRow("wrong item") << QByteArray("[" + item1 + ", {\"id\": 1}, " + item2 + "]") << -1;
    QTest::newRow("scalar element") << QByteArray("[" + item1 + ", 12.5e3 ]") << -1;
    QTest::newRow("string element") << QByteArray("[\"a, ]\\\" b\"]") << -1;
    QTest::newRow("bad literal") << QByteArray("[nul]") << -1;
    QTest::newRow("bad escape") << QByteArray("[{\"content\": \"\\q\"}]") << -1;
    QTest::newRow("invalid UTF-8") << QByteArray("[{\"content\": \"\xC3\x28\"}]") << -1;
    QTest::newRow("too deep") << QByteArray("[" + QByteArray(2000, '[') + QByteArray(2000, ']') +
                                            "]")
                              << -1;
}

void TestClipboardItemArrayDecoder::givesWhatTheWholeDocumentGives()
{
    QFETCH(QByteArray, document);
    const Outcome expected = outcomeOf([&] { return ClipboardItemJson::decodeDocument(document); });
    for (const qsizetype chunkSize :
         {qsizetype(1), qsizetype(3), qsizetype(64), document.size() + 1}) {
        const Outcome actual = streamed(document, chunkSize);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("chunks of %1: \"%2\" instead of \"%3\"")
                                .arg(chunkSize)
                                .arg(actual.error, expected.error)));
    }
}

void TestClipboardItemArrayDecoder::readsTheDocumentOnceWhenItIsValid()
{
    const QByteArray document = "[" + item1 + "," + item2 + "]";
    qsizetype offset = 0;
    int wholeReads = 0;
    ClipboardItemArrayDecoder decoder(
        [&] {
            const QByteArray chunk = document.mid(offset, 10);
            offset += chunk.size();
            return chunk;
        },
        [&] {
            ++wholeReads;
            return document;
        });
    QCOMPARE(decoder.decode().size(), 2);
    QCOMPARE(wholeReads, 0);
}

QTEST_GUILESS_MAIN(TestClipboardItemArrayDecoder)
#include "tst_ClipboardItemArrayDecoder.moc"
