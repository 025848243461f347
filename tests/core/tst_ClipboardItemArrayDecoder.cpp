// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemArrayDecoder.h"
#include "core/ClipboardItemJson.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The content holds escaped quotes, brackets, braces and a comma, and ends in an escaped backslash
// right before the closing quote. A scanner that looks for the end of an element without following
// strings and escapes would cut this item in the wrong place.
const QByteArray item1 =
    "{\"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\", \"content\": \"a \\\"quoted\\\" ]}, [{ "
    "text\\\\\", \"createdAt\": \"2024-03-05T14:07:09Z\"}";
// The counterpart to item1: another member order, a lower-case id, a date with an offset, raw
// multi-byte UTF-8 and an unknown member. The unknown member nests arrays and an object around a
// string that is itself a closing bracket, so both depth and string state must be tracked to find
// the end.
const QByteArray item2 =
    "{\"isSensitive\": true, \"createdAt\": \"2024-03-05T15:00:00+01:00\", \"content\": "
    "\"two\\nlines é 😀\", \"id\": \"0f5e1c52-6c0e-4f7b-9b3c-2a51d1e0a7b4\", \"extra\": "
    "[[{\"deep\": \"]\"}]]}";

// What decodeDocument() gives: the items, or the error text.
struct Outcome
{
    QList<ClipboardItem> items;
    // Empty on success. When it is set, outcomeOf() leaves the items empty.
    QString error;
    // Compares the error text too, so two decoders that refuse the same document for different
    // reasons do not count as equal.
    bool operator==(const Outcome&) const = default;
};

// Runs a decoder and turns a ClipboardItemDecodeError into a value that can be compared. Other
// exception types are not caught and would end the test.
template <typename Decode> Outcome outcomeOf(Decode decode)
{
    try {
        return {decode(), QString()};
    } catch (const ClipboardItemDecodeError& error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

// Runs the streaming decoder over a document held in memory. The first callback hands out the next
// chunk and the second gives the whole document. Both capture locals by reference, which holds
// because decoding ends before this function returns.
Outcome streamed(const QByteArray& document, qsizetype chunkSize)
{
    qsizetype offset = 0;
    ClipboardItemArrayDecoder decoder(
        [&] {
            const QByteArray chunk = document.mid(offset, chunkSize);
            // Advances by what was really taken, so the offset stops at the end of the document
            // and later calls give an empty chunk. With 100 bytes and a chunk size of 64 the
            // chunks are 64, 36 and then 0 bytes.
            offset += chunk.size();
            return chunk;
        },
        [&] { return document; });
    return outcomeOf([&] { return decoder.decode(); });
}

} // namespace

// Holds the streaming decoder to the results of ClipboardItemJson::decodeDocument(), which serves
// as the reference for items and error texts alike. The table covers chosen cases and also pins
// the reference itself through itemCount, so both decoders cannot drift together unnoticed. The
// damage test widens this to thousands of altered documents, and the last test watches how often
// the whole document is asked for.
class TestClipboardItemArrayDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesWhatTheWholeDocumentGives_data();
    void givesWhatTheWholeDocumentGives();
    void damagedDocumentsGiveWhatTheWholeDocumentGives();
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
    // Repeated ids are neither refused nor merged at this level: both items come out.
    QTest::newRow("repeated id") << QByteArray("[" + item1 + "," + item1 + "]") << 2;
    QTest::newRow("an image item between plain ones")
        << QByteArray("[" + item1 +
                      ",{\"id\":\"00000000-0000-4000-8000-0000000000AA\","
                      "\"content\":\"Image 1 \u00D7 1 (PNG)\",\"createdAt\":"
                      "\"2024-01-01T00:00:00Z\",\"image\":{\"mimeType\":\"image/png\","
                      "\"width\":1,\"height\":1,\"data\":\"iVBORw==\"}}," +
                      item2 + "]")
        << 3;
    // One bad item refuses the whole document, even though the item before it is good.
    QTest::newRow("an image item with bad bytes")
        << QByteArray("[" + item1 +
                      ",{\"id\":\"00000000-0000-4000-8000-0000000000AA\","
                      "\"content\":\"c\",\"createdAt\":\"2024-01-01T00:00:00Z\","
                      "\"image\":{\"mimeType\":\"image/png\",\"width\":1,\"height\":1,"
                      "\"data\":\"%%%\"}}]")
        << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("not an array") << QByteArray(item1) << -1;
    // A byte order mark before the array is skipped, not taken for garbage.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[" + item1 + "]") << 1;
    QTest::newRow("unclosed array") << QByteArray("[" + item1) << -1;
    QTest::newRow("unclosed string") << QByteArray("[" + item1 + ", {\"id\": \"x]") << -1;
    QTest::newRow("trailing comma") << QByteArray("[" + item1 + ",]") << -1;
    QTest::newRow("leading comma") << QByteArray("[," + item1 + "]") << -1;
    QTest::newRow("missing comma") << QByteArray("[" + item1 + " " + item2 + "]") << -1;
    QTest::newRow("garbage after") << QByteArray("[" + item1 + "] x") << -1;
    QTest::newRow("two arrays") << QByteArray("[][]") << -1;
    // There are two faults here, the number as an id and the misspelt literal in the element after
    // it. Since error texts are compared, the streaming decoder must name the same fault as the
    // reference and may not simply report the one it meets first.
    QTest::newRow("wrong item, then bad syntax")
        << QByteArray("[" + item1 + ", {\"id\": 1}, {\"content\": tru}]") << -1;
    QTest::newRow("wrong item") << QByteArray("[" + item1 + ", {\"id\": 1}, " + item2 + "]") << -1;
    QTest::newRow("scalar element") << QByteArray("[" + item1 + ", 12.5e3 ]") << -1;
    // The comma, bracket and escaped quote all lie inside the string, so this is one element. It
    // is refused for not being an object.
    QTest::newRow("string element") << QByteArray("[\"a, ]\\\" b\"]") << -1;
    QTest::newRow("bad literal") << QByteArray("[nul]") << -1;
    QTest::newRow("bad escape") << QByteArray("[{\"content\": \"\\q\"}]") << -1;
    QTest::newRow("invalid UTF-8") << QByteArray("[{\"content\": \"\xC3\x28\"}]") << -1;
    // Elements in the plain form a backup is written in, and their near
    // misses, valid or not: each must come out as the JSON parser reads it.
    const auto one = [](const QByteArray& members) {
        return QByteArray("[{" + members + "}]");
    };
    const QByteArray id = "\"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\"";
    const QByteArray date = "\"createdAt\": \"2024-03-05T14:07:09Z\"";
    // The text goes in verbatim, so each row spells its own JSON escapes or raw bytes. Date and id
    // are valid, which leaves the content as the only possible cause of a refusal.
    const auto withContent = [&](const QByteArray& text) {
        return one("\"content\": \"" + text + "\", " + date + ", " + id);
    };
    QTest::newRow("backup layout")
        << QByteArray("[\n  {\n    \"content\": \"a\",\n    " + date + ",\n    " + id +
                      ",\n    \"isSensitive\": true\n  },\n  {\n    \"content\": \"b\",\n    " +
                      date + ",\n    " + id + ",\n    \"isSensitive\": false\n  }\n]\n")
        << 2;
    QTest::newRow("short escapes") << withContent("\\\"\\\\\\/\\b\\f\\n\\r\\t") << 1;
    QTest::newRow("unicode escapes") << withContent("\\u00e9\\u00C9\\u0000\\u001f\\u20AC") << 1;
    QTest::newRow("escaped pair") << withContent("\\ud83d\\ude00") << 1;
    // A surrogate without its partner is accepted when escaped, while the same code point written
    // as raw bytes is refused in the "encoded surrogate" row below.
    QTest::newRow("escaped lone high surrogate") << withContent("a\\ud800b") << 1;
    QTest::newRow("escaped lone low surrogate") << withContent("\\udc00") << 1;
    QTest::newRow("escaped byte order mark") << withContent("\\ufeff") << 1;
    QTest::newRow("escaped noncharacter") << withContent("\\uffff\\ufdd0") << 1;
    QTest::newRow("short unicode escape") << withContent("\\u12") << -1;
    QTest::newRow("unicode escape not hex") << withContent("\\u12g4") << -1;
    // Qt's JSON parser lets an unknown escape pass, so the streaming decoder has to accept it as
    // well. The "bad escape" row above is refused all the same, because its object also lacks an
    // id and a date.
    QTest::newRow("unknown escape") << withContent("\\x41") << 1;
    QTest::newRow("raw UTF-8") << withContent("caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80") << 1;
    // Overlong forms spell a character in more bytes than it needs: C0 80 would be U+0000 and, in
    // the next row, E0 80 AF would be a slash. UTF-8 forbids both.
    QTest::newRow("overlong two bytes") << withContent("\xC0\x80") << -1;
    QTest::newRow("overlong three bytes") << withContent("\xE0\x80\xAF") << -1;
    // ED A0 80 works out to U+D800, a surrogate, which UTF-8 may not carry.
    QTest::newRow("encoded surrogate") << withContent("\xED\xA0\x80") << -1;
    // F4 90 80 80 works out to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << withContent("\xF4\x90\x80\x80") << -1;
    // E6 announces three bytes, but the closing quote comes after two. The quote must not be
    // swallowed as the third.
    QTest::newRow("cut sequence") << withContent("\xE6\x9D") << -1;
    QTest::newRow("stray continuation") << withContent("\x80") << -1;
    // U+FFFF, U+FDD0 and U+10FFFE are noncharacters, yet their encoding is well formed, so they
    // are accepted.
    QTest::newRow("raw noncharacters")
        << withContent("\xEF\xBF\xBF \xEF\xB7\x90 \xF4\x8F\xBF\xBE") << 1;
    QTest::newRow("raw byte order mark") << withContent("\xEF\xBB\xBFtext") << 1;
    // Strict JSON wants a tab escaped inside a string. Qt's parser takes it raw, and the streaming
    // decoder has to follow.
    QTest::newRow("raw control character") << withContent("a\tb") << 1;
    QTest::newRow("raw delete") << withContent("a\x7F") << 1;
    QTest::newRow("sensitive null")
        << one(id + ", " + date + ", \"content\": \"\", \"isSensitive\": null") << 1;
    QTest::newRow("sensitive as text")
        << one(id + ", " + date + ", \"content\": \"x\", \"isSensitive\": \"true\"") << -1;
    QTest::newRow("sensitive as number")
        << one(id + ", " + date + ", \"content\": \"x\", \"isSensitive\": 1") << -1;
    QTest::newRow("misspelt literal")
        << one(id + ", " + date + ", \"content\": \"x\", \"isSensitive\": tru") << -1;
    // The first four letters match the literal true, so a reader must also look at what follows
    // them.
    QTest::newRow("literal run on")
        << one(id + ", " + date + ", \"content\": \"x\", \"isSensitive\": truex") << -1;
    QTest::newRow("repeated content")
        << one(id + ", " + date + ", \"content\": \"x\", \"content\": \"y\"") << 1;
    // The first id is valid, so the refusal shows that the later of two equal keys counts.
    QTest::newRow("repeated id") << one(id + ", " + date +
                                        ", \"content\": \"x\", \"id\": \"not an id\"")
                                 << -1;
    QTest::newRow("unknown member")
        << one(id + ", " + date + ", \"content\": \"x\", \"n\": 1.5") << 1;
    QTest::newRow("escaped key") << one("\"\\u0069d\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\", " +
                                        date + ", \"content\": \"x\"")
                                 << 1;
    QTest::newRow("lower-case id")
        << one("\"id\": \"9a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d\", " + date + ", \"content\": \"x\"")
        << 1;
    QTest::newRow("id without hyphens")
        << one("\"id\": \"9A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D\", " + date + ", \"content\": \"x\"")
        << -1;
    QTest::newRow("date with offset")
        << one(id + ", \"createdAt\": \"2024-03-05T16:07:09+02:00\", \"content\": \"x\"") << 1;
    QTest::newRow("date with fraction")
        << one(id + ", \"createdAt\": \"2024-03-05T14:07:09.250Z\", \"content\": \"x\"") << -1;
    QTest::newRow("date that does not exist")
        << one(id + ", \"createdAt\": \"2023-02-29T14:07:09Z\", \"content\": \"x\"") << -1;
    QTest::newRow("date as number")
        << one(id + ", \"createdAt\": 1709647629, \"content\": \"x\"") << -1;
    QTest::newRow("missing content") << one(id + ", " + date) << -1;
    QTest::newRow("empty object") << QByteArray("[{}]") << -1;
    // Space, tab, line feed and carriage return are the only white space JSON knows. The form feed
    // two rows below is therefore refused.
    QTest::newRow("every kind of space")
        << QByteArray("[\r\n\t{ \"content\"\t:\r\"x\" ,\n" + date + "\r\n,\t" + id + " }\n]") << 1;
    QTest::newRow("form feed between members")
        << QByteArray("[{\"content\": \"x\",\f" + date + ", " + id + "}]") << -1;
    QTest::newRow("trailing comma in object")
        << QByteArray("[{\"content\": \"x\", " + date + ", " + id + ",}]") << -1;
    QTest::newRow("missing colon")
        << QByteArray("[{\"content\" \"x\", " + date + ", " + id + "}]") << -1;
    // The brackets balance, but 2000 levels go beyond the nesting depth that Qt's JSON parser
    // accepts.
    QTest::newRow("too deep") << QByteArray("[" + QByteArray(2000, '[') + QByteArray(2000, ']') +
                                            "]")
                              << -1;
}

void TestClipboardItemArrayDecoder::givesWhatTheWholeDocumentGives()
{
    QFETCH(QByteArray, document);
    QFETCH(int, itemCount);
    const Outcome expected = outcomeOf([&] { return ClipboardItemJson::decodeDocument(document); });
    // Checks the reference against the table before anything is streamed, with -1 standing for a
    // refusal.
    QCOMPARE(expected.error.isEmpty() ? int(expected.items.size()) : -1, itemCount);
    // Chunks of one byte split each token, escape and multi-byte character. Chunks of 3 and 64 put
    // the cuts elsewhere. The size plus one delivers the document in a single chunk and stays
    // above zero for the empty document.
    for (const qsizetype chunkSize :
         {qsizetype(1), qsizetype(3), qsizetype(64), document.size() + 1}) {
        const Outcome actual = streamed(document, chunkSize);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("chunks of %1: \"%2\" instead of \"%3\"")
                                .arg(chunkSize)
                                .arg(actual.error, expected.error)));
    }
}

void TestClipboardItemArrayDecoder::damagedDocumentsGiveWhatTheWholeDocumentGives()
{
    // Single-byte damage to a backup, anywhere, with the bytes that matter to
    // JSON and to UTF-8.
    const QByteArray valid =
        "[\n  {\n    \"content\": \"caf\xC3\xA9 \\\"q\\\" \\u00e9\\n\xF0\x9F\x98\x80\",\n"
        "    \"createdAt\": \"2024-03-05T14:07:09Z\",\n"
        "    \"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\n    \"isSensitive\": true\n  },\n" +
        item2 + "\n]\n";
    // Counted by the compiler: the last byte is a NUL, kept on purpose.
    static constexpr char replacementBytes[] =
        "\"\\{}[],: \t\nu0aZe-+.\x80\xBF\xC3\xED\xF0\xFF\x00";
    // The explicit length keeps the NUL written in the literal and drops only the terminator that
    // the compiler adds.
    const QByteArray replacements(replacementBytes, sizeof(replacementBytes) - 1);
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 3000; ++round) {
        QByteArray document = valid;
        // The upper bound is exclusive, so the position is always an existing byte. An insertion
        // goes in front of that byte and never after the last one.
        const auto at = random.bounded(qsizetype(document.size()));
        switch (random.bounded(3)) {
        case 0:
            // The byte drawn may equal the one it replaces, which leaves the document valid. That
            // does no harm, as only agreement is checked.
            document[at] = replacements.at(random.bounded(qsizetype(replacements.size())));
            break;
        case 1:
            document.remove(at, 1);
            break;
        default:
            document.insert(at, replacements.at(random.bounded(qsizetype(replacements.size()))));
        }
        // No fixed result is possible here: damage inside a text may leave a valid document with
        // other content. The reference decides for each round.
        const Outcome expected =
            outcomeOf([&] { return ClipboardItemJson::decodeDocument(document); });
        const Outcome actual = streamed(document, 7);
        // Reported in hex because the damaged bytes may not be printable or valid UTF-8.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: \"%2\" instead of \"%3\"")
                                                    .arg(QString::fromLatin1(document.toHex()))
                                                    .arg(actual.error, expected.error)));
    }
}

// Shows that a valid array is decoded from the chunks alone: the callback that supplies the whole
// document counts its calls, and the count must stay at zero.
void TestClipboardItemArrayDecoder::readsTheDocumentOnceWhenItIsValid()
{
    const QByteArray document = "[" + item1 + "," + item2 + "]";
    qsizetype offset = 0;
    int wholeReads = 0;
    ClipboardItemArrayDecoder decoder(
        [&] {
            // Ten bytes are far less than one item, so each item has to be put together from many
            // chunks.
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
