// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemJson.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTest>
#include <cmath>
#include <limits>

// Checks the JSON form of clipboard items in both directions, down to the exact wording of the
// errors. The decoding tables build raw JSON from small member strings, so a row can leave out,
// reorder or spoil one member while the others stay valid. The element under test always goes
// second, behind a good one, which fixes the item number in the messages. The encoding tests
// compare exact output and then read it back, since what is written must be accepted again. Items
// appear as table columns, hence the meta-type declaration.
Q_DECLARE_METATYPE(ClipboardItem)

class TestClipboardItemJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesElement_data();
    void decodesElement();
    void refusesElement_data();
    void refusesElement();
    void refusesDocument_data();
    void refusesDocument();
    void decodesSingleObject();
    void encodesSortedMembersAndWholeSeconds();
    void encodesInstant_data();
    void encodesInstant();
    void roundTripKeepsAllButFraction();
    void documentRoundTripPreservesText();
    void picturesTravelAsAnImageMember();
};

namespace {

const QString idUpper = QStringLiteral("5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D");
const QUuid id = QUuid::fromString(idUpper);
// 2024-03-05T14:07:09Z
constexpr double march5 = 1709647629.0;

// The first element is always valid, so every failure below is reported for "Item 2".
const QByteArray validFirst =
    R"({"id":"00000000-0000-4000-8000-000000000001","content":"first","createdAt":"2024-01-01T00:00:00Z"})";

// These three members are the ones an item cannot do without. Each is a complete name and value in
// JSON text, ready for object() to join.
const QByteArray idMember = R"("id":"5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D")";
const QByteArray contentMember = R"("content":"hello")";
const QByteArray dateMember = R"("createdAt":"2024-03-05T14:07:09Z")";

// Joins the members as text in the given order. A QJsonObject would sort the keys and could not
// hold deliberately odd input.
QByteArray object(std::initializer_list<QByteArray> members)
{
    return '{' + QList<QByteArray>(members).join(',') + '}';
}

// Messages count items from 1, so the element at index 1 is reported as "Item 2".
QByteArray documentWith(const QByteArray& element)
{
    return '[' + validFirst + ',' + element + ']';
}

} // namespace

void TestClipboardItemJson::decodesElement_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<ClipboardItem>("expected");

    // The result most rows expect. A row that yields it shows that its variation in spelling,
    // order or extra members makes no difference.
    const ClipboardItem plain{id, QStringLiteral("hello"), march5, false};
    ClipboardItem sensitive = plain;
    sensitive.isSensitive = true;

    QTest::newRow("all members") << object({idMember, contentMember, dateMember,
                                            R"("isSensitive":true)"})
                                 << sensitive;
    QTest::newRow("lower-case id")
        << object({R"("id":"5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3d")", contentMember, dateMember})
        << plain;
    QTest::newRow("isSensitive missing") << object({idMember, contentMember, dateMember}) << plain;
    QTest::newRow("isSensitive null")
        << object({idMember, contentMember, dateMember, R"("isSensitive":null)"}) << plain;
    QTest::newRow("unknown members ignored")
        << object({R"("extra":[1,2])", idMember, contentMember, dateMember, R"("pinned":true)"})
        << plain;
    // 16:07:09 at +02:00 is 14:07:09 UTC, the same instant as march5.
    QTest::newRow("positive offset")
        << object({idMember, contentMember, R"("createdAt":"2024-03-05T16:07:09+02:00")"}) << plain;
    // A negative offset is added to reach UTC: 22:37:09 on 4 March plus 15:30 is 14:07:09 on 5
    // March.
    QTest::newRow("negative offset across midnight")
        << object({idMember, contentMember, R"("createdAt":"2024-03-04T22:37:09-15:30")"}) << plain;
    QTest::newRow("offset -00:00")
        << object({idMember, contentMember, R"("createdAt":"2024-03-05T14:07:09-00:00")"}) << plain;
    // One second before the epoch is -1.0, an ordinary instant that must not be mistaken for a
    // failure.
    QTest::newRow("before 1970") << object({idMember, contentMember,
                                            R"("createdAt":"1969-12-31T23:59:59Z")"})
                                 << ClipboardItem{id, QStringLiteral("hello"), -1.0, false};
    // Five days before midnight of 5 March, since 2024 has a 29 February: 1709596800 - 5 * 86400 =
    // 1709164800.
    QTest::newRow("leap day") << object({idMember, contentMember,
                                         R"("createdAt":"2024-02-29T00:00:00Z")"})
                              << ClipboardItem{id, QStringLiteral("hello"), 1709164800.0, false};
    // A null QString compares equal to an empty one, so this expects the empty text to be accepted
    // and kept.
    QTest::newRow("empty content") << object({idMember, R"("content":"")", dateMember})
                                   << ClipboardItem{id, QString(), march5, false};
}

void TestClipboardItemJson::decodesElement()
{
    QFETCH(QByteArray, element);
    QFETCH(ClipboardItem, expected);

    const QList<ClipboardItem> items = ClipboardItemJson::decodeDocument(documentWith(element));
    QCOMPARE(items.size(), 2);
    // Compared field by field, so that a failure shows which one is wrong.
    QCOMPARE(items.at(1).id, expected.id);
    QCOMPARE(items.at(1).content, expected.content);
    QCOMPARE(items.at(1).createdAt, expected.createdAt);
    QCOMPARE(items.at(1).isSensitive, expected.isSensitive);
}

void TestClipboardItemJson::refusesElement_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("message");

    // The fixed part of the message. Each row adds the value found, in the form the decoder shows
    // it.
    const QString badId =
        QStringLiteral("Item 2: \"id\" must be a UUID like 5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D");
    const QString badDate = QStringLiteral("Item 2: \"createdAt\" must be a date like "
                                           "2024-03-05T14:07:09Z without fractions of a second");
    const QString badFlag = QStringLiteral("Item 2: \"isSensitive\" must be true, false or null");
    // Takes raw JSON, quotes included, so that a row can also pass a bare number.
    const auto withDate = [](const QByteArray& date) {
        return object({idMember, contentMember, "\"createdAt\":" + date});
    };

    QTest::newRow("not an object")
        << QByteArray("42") << "Item 2 must be a JSON object (found 42).";
    QTest::newRow("id missing") << object({contentMember, dateMember})
                                << "Item 2: \"id\" is missing.";
    QTest::newRow("content missing")
        << object({idMember, dateMember}) << "Item 2: \"content\" is missing.";
    QTest::newRow("createdAt missing")
        << object({idMember, contentMember}) << "Item 2: \"createdAt\" is missing.";
    QTest::newRow("id with braces")
        << object({R"("id":"{5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D}")", contentMember, dateMember})
        << badId + " (found \"{5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D}\").";
    QTest::newRow("id as number") << object({R"("id":7)", contentMember, dateMember})
                                  << badId + " (found 7).";
    // The value found is shown only up to 60 characters, followed by an ellipsis, so a huge wrong
    // value cannot flood the message.
    QTest::newRow("long wrong id is cut")
        << object({"\"id\":\"" + QByteArray(100, 'a') + '"', contentMember, dateMember})
        << badId + " (found \"" + QString(60, u'a') + "…\").";
    QTest::newRow("content null") << object({idMember, R"("content":null)", dateMember})
                                  << "Item 2: \"content\" must be a string (found null).";
    // Containers are named by their kind and not printed, while numbers, strings and null are
    // shown as they are.
    QTest::newRow("content as array") << object({idMember, R"("content":["a"])", dateMember})
                                      << "Item 2: \"content\" must be a string (found an array).";
    QTest::newRow("date with fraction") << withDate(R"("2024-03-05T14:07:09.250Z")")
                                        << badDate + " (found \"2024-03-05T14:07:09.250Z\").";
    QTest::newRow("date as number")
        << withDate("1709647629.5") << badDate + " (found 1709647629.5).";
    // Without a zone the instant would depend on where the file is read, so the text is refused
    // instead of being taken as local time.
    QTest::newRow("date without zone")
        << withDate(R"("2024-03-05T14:07:09")") << badDate + " (found \"2024-03-05T14:07:09\").";
    QTest::newRow("date with space")
        << withDate(R"("2024-03-05 14:07:09Z")") << badDate + " (found \"2024-03-05 14:07:09Z\").";
    // The shape is right but 2023 is no leap year, so matching the pattern is not enough: the
    // calendar has to be checked too.
    QTest::newRow("no such day") << withDate(R"("2023-02-29T10:00:00Z")")
                                 << badDate + " (found \"2023-02-29T10:00:00Z\").";
    // ISO 8601 has known 24:00:00 as the end of a day. It is refused here, not carried over to the
    // next day.
    QTest::newRow("hour 24") << withDate(R"("2024-03-05T24:00:00Z")")
                             << badDate + " (found \"2024-03-05T24:00:00Z\").";
    QTest::newRow("year of letters")
        << withDate(R"("abcd-03-05T14:07:09Z")") << badDate + " (found \"abcd-03-05T14:07:09Z\").";
    // This year and the signed one below fill four characters, so the separators fall in the right
    // places. A lenient number parser could still read "-001" as -1, which is why each character
    // must be a digit.
    QTest::newRow("year with a point")
        << withDate(R"(".024-03-05T14:07:09Z")") << badDate + " (found \".024-03-05T14:07:09Z\").";
    QTest::newRow("year with a sign")
        << withDate(R"("-001-03-05T14:07:09Z")") << badDate + " (found \"-001-03-05T14:07:09Z\").";
    QTest::newRow("month of letters")
        << withDate(R"("2024-ab-05T14:07:09Z")") << badDate + " (found \"2024-ab-05T14:07:09Z\").";
    QTest::newRow("offset of letters") << withDate(R"("2024-03-05T14:07:09+ab:00")")
                                       << badDate + " (found \"2024-03-05T14:07:09+ab:00\").";
    QTest::newRow("offset without colon") << withDate(R"("2024-03-05T14:07:09+0200")")
                                          << badDate + " (found \"2024-03-05T14:07:09+0200\").";
    // No conversion takes place: neither a string nor the number 1 in the next row stands for
    // true.
    QTest::newRow("isSensitive as text")
        << object({idMember, contentMember, dateMember, R"("isSensitive":"yes")"})
        << badFlag + " (found \"yes\").";
    QTest::newRow("isSensitive as number")
        << object({idMember, contentMember, dateMember, R"("isSensitive":1)"})
        << badFlag + " (found 1).";

    // Takes the image value as raw JSON. The item around it is complete, so the error can only
    // come from the image.
    const auto withImage = [](const QByteArray& image) {
        return object({idMember, contentMember, dateMember, "\"image\":" + image});
    };
    const QByteArray type = R"("mimeType":"image/png")";
    const QByteArray size = R"("width":2,"height":1)";
    const QByteArray data = R"("data":"iVBORw==")";
    QTest::newRow("image as text")
        << withImage(R"("x")") << "Item 2: \"image\" must be an object (found \"x\").";
    QTest::newRow("image without type")
        << withImage('{' + size + ',' + data + '}') << "Item 2: \"image.mimeType\" is missing.";
    QTest::newRow("image without bytes")
        << withImage('{' + type + ',' + size + '}') << "Item 2: \"image.data\" is missing.";
    QTest::newRow("image without width") << withImage('{' + type + R"(,"height":1,)" + data + '}')
                                         << "Item 2: \"image.width\" is missing.";
    QTest::newRow("image of a text type")
        << withImage(R"({"mimeType":"text/plain",)" + size + ',' + data + '}')
        << "Item 2: \"image.mimeType\" must be an image type like image/png (found "
           "\"text/plain\").";
    // Zero is a whole number but gives no picture, so sizes start at 1.
    QTest::newRow("image no pixels wide")
        << withImage('{' + type + R"(,"width":0,"height":1,)" + data + '}')
        << "Item 2: \"image.width\" must be a whole number of pixels (found 0).";
    QTest::newRow("image a fraction high")
        << withImage('{' + type + R"(,"width":2,"height":1.5,)" + data + '}')
        << "Item 2: \"image.height\" must be a whole number of pixels (found 1.5).";
    // By default QByteArray::fromBase64 skips characters outside the alphabet, and this text would
    // decode to some bytes. The refusal needs a strict check.
    QTest::newRow("image bytes not base64")
        << withImage('{' + type + ',' + size + R"(,"data":"no base64!"})")
        << "Item 2: \"image.data\" must be the picture's bytes in base64 (found \"no "
           "base64!\").";
    // An empty string is correct base64 for no bytes at all, yet a picture without bytes is
    // refused with the same message.
    QTest::newRow("image bytes empty")
        << withImage('{' + type + ',' + size + R"(,"data":""})")
        << "Item 2: \"image.data\" must be the picture's bytes in base64 (found \"\").";
}

void TestClipboardItemJson::refusesElement()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, message);

    try {
        ClipboardItemJson::decodeDocument(documentWith(element));
        // Without this line a document that decodes by mistake would let the test pass in silence.
        QFAIL("decoding succeeded");
    } catch (const ClipboardItemDecodeError& error) {
        // The full text is compared, so any change of wording in the decoder has to be made in the
        // table as well.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestClipboardItemJson::refusesDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");

    // Asks Qt for its own error text and offset instead of spelling them out, so the expectation
    // follows the Qt in use. What is tested is the sentence around them.
    const auto parseFailure = [](const QByteArray& json) {
        QJsonParseError error;
        QJsonDocument::fromJson(json, &error);
        return QStringLiteral("The file is not valid JSON (%1 at offset %2).")
            .arg(error.errorString())
            .arg(error.offset);
    };

    QTest::newRow("empty file") << QByteArray() << parseFailure(QByteArray());
    QTest::newRow("plain text") << QByteArray("hello") << parseFailure("hello");
    QTest::newRow("cut short") << QByteArray("[{\"id\":") << parseFailure("[{\"id\":");
    // Valid JSON of the wrong kind, so the message speaks of the array and not of a syntax error.
    QTest::newRow("top-level object")
        << QByteArray(R"({"items":[]})") << "The file must contain a JSON array of items.";
}

void TestClipboardItemJson::refusesDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, message);

    try {
        ClipboardItemJson::decodeDocument(document);
        QFAIL("decoding succeeded");
    } catch (const ClipboardItemDecodeError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestClipboardItemJson::decodesSingleObject()
{
    const QJsonObject object = QJsonDocument::fromJson(
                                   R"({"id":"5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3d","content":"x",
                                       "createdAt":"2024-03-05T14:07:09Z"})")
                                   .object();
    // Read from lower case, the id is written in upper case again.
    QCOMPARE(ClipboardItemJson::decode(object).idText(), idUpper);

    // Called directly, the decoders still check the kind of value they get: decode() wants an
    // object and decodeArray() an array. An empty array is fine and gives no items.
    QVERIFY_THROWS_EXCEPTION(ClipboardItemDecodeError,
                             ClipboardItemJson::decode(QJsonValue(QStringLiteral("x"))));
    QVERIFY_THROWS_EXCEPTION(ClipboardItemDecodeError,
                             ClipboardItemJson::decodeArray(QJsonValue(object)));
    QCOMPARE(ClipboardItemJson::decodeArray(QJsonArray()).size(), 0);
}

void TestClipboardItemJson::encodesSortedMembersAndWholeSeconds()
{
    // The fraction .999 is as close to the next second as milliseconds allow, so rounding instead
    // of dropping it would show as 14:07:10.
    const ClipboardItem item{id, QStringLiteral("say \"hi\"\nçà 😀"), march5 + 0.999, true};

    const QByteArray json =
        QJsonDocument(ClipboardItemJson::encode(item)).toJson(QJsonDocument::Compact);

    // QJsonObject keeps its keys sorted, which makes the order of members stable. Letters beyond
    // ASCII are written as plain UTF-8, and a text item has no image member.
    const QByteArray expected = "{\"content\":\"say \\\"hi\\\"\\nçà 😀\","
                                "\"createdAt\":\"2024-03-05T14:07:09Z\","
                                "\"id\":\"5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D\","
                                "\"isSensitive\":true}";
    QCOMPARE(json, expected);
}

void TestClipboardItemJson::encodesInstant_data()
{
    QTest::addColumn<double>("createdAt");
    QTest::addColumn<QString>("written");

    QTest::newRow("epoch") << 0.0 << "1970-01-01T00:00:00Z";
    QTest::newRow("fraction dropped") << march5 + 0.5 << "2024-03-05T14:07:09Z";
    // Half a second before the epoch belongs to second -1, so the value is floored. Truncating
    // toward zero would write 1970-01-01T00:00:00Z.
    QTest::newRow("before 1970 rounds down") << -0.5 << "1969-12-31T23:59:59Z";
    QTest::newRow("a day before 1970") << -86400.0 << "1969-12-31T00:00:00Z";
    QTest::newRow("last second of 9999") << 253402300799.0 << "9999-12-31T23:59:59Z";
    // The written form has four digits for the year, so instants outside the years 1 to 9999 are
    // held at the nearest end. A value like 1e300 would not fit a 64-bit integer either.
    QTest::newRow("beyond 9999 is clamped") << 1e300 << "9999-12-31T23:59:59Z";
    QTest::newRow("before year 1 is clamped") << -1e300 << "0001-01-01T00:00:00Z";
    QTest::newRow("infinity is clamped")
        << std::numeric_limits<double>::infinity() << "9999-12-31T23:59:59Z";
    // NaN compares false with any bound, so clamping by comparison alone does not catch it and it
    // needs a result of its own.
    QTest::newRow("NaN is the epoch") << std::nan("") << "1970-01-01T00:00:00Z";
}

void TestClipboardItemJson::encodesInstant()
{
    QFETCH(double, createdAt);
    QFETCH(QString, written);

    const ClipboardItem item{id, QStringLiteral("x"), createdAt, false};
    const QJsonObject object = ClipboardItemJson::encode(item);
    QCOMPARE(object.value(u"createdAt").toString(), written);
    // Whatever is written must read back.
    QCOMPARE(ClipboardItemJson::decode(object).id, id);
}

void TestClipboardItemJson::roundTripKeepsAllButFraction()
{
    const ClipboardItem original{id, QStringLiteral("text"), march5 + 0.25, true};

    const ClipboardItem back = ClipboardItemJson::decode(ClipboardItemJson::encode(original));

    // The fraction .25 is lost in the text, and equality compares createdAt exactly, so the two
    // items differ although the other fields match.
    QVERIFY(!(back == original));
    QCOMPARE(back.id, original.id);
    QCOMPARE(back.content, original.content);
    QCOMPARE(back.isSensitive, original.isSensitive);
    QCOMPARE(back.createdAt, march5);
}

void TestClipboardItemJson::documentRoundTripPreservesText()
{
    // The texts hold CRLF, a tab, a NUL, a backslash, U+2028 and an emoji made of several code
    // points. All instants are whole seconds, since a fraction would be lost and the lists could
    // not compare equal.
    const QList<ClipboardItem> items{
        ClipboardItem{id, QStringLiteral("line one\r\nline two\ttab"), march5, false},
        ClipboardItem::create(QStringLiteral("nul \u0000 inside, \\ backslash, \u2028"), 0.0),
        ClipboardItem::create(QStringLiteral("日本語 and 🏳️‍🌈"), -3600.0),
    };

    const QByteArray indented = QJsonDocument(ClipboardItemJson::encodeArray(items)).toJson();

    QCOMPARE(ClipboardItemJson::decodeDocument(indented), items);
}

void TestClipboardItemJson::picturesTravelAsAnImageMember()
{
    ClipboardItem item{id, QStringLiteral("Image 2 \u00D7 1 (PNG)"), march5, true};
    // The bytes contain a NUL, so their length of 6 is given explicitly. Otherwise the array would
    // end after the G.
    item.image = ClipboardImage{
        QStringLiteral("image/png"),
        2,
        1,
        QByteArray("\x89PNG\0\xff", 6),
        QByteArrayLiteral("thumbnail"),
        QCryptographicHash::hash(QByteArray("\x89PNG\0\xff", 6), QCryptographicHash::Sha256)};

    const QJsonObject encoded = ClipboardItemJson::encode(item);
    QCOMPARE(encoded.keys(), (QStringList{"content", "createdAt", "id", "image", "isSensitive"}));
    // The six bytes 89 50 4E 47 00 FF make two groups of three, hence eight base64 characters
    // without padding. Neither the thumbnail nor the hash is written.
    QCOMPARE(encoded.value("image").toObject(),
             (QJsonObject{
                 {"mimeType", "image/png"}, {"width", 2}, {"height", 1}, {"data", "iVBORwD/"}}));

    // Read back whole but for the thumbnail, which is drawn again where
    // pictures can be decoded.
    ClipboardItem expected = item;
    // Only the thumbnail is cleared. Type, size, bytes and hash stay as set above, although the
    // JSON does not carry the hash.
    expected.image.thumbnail.clear();
    QCOMPARE(ClipboardItemJson::decode(encoded), expected);

    // A reader that knows only the four members of a text item takes the
    // caption, and such an item, or one whose image is null, is a text.
    QJsonObject textOnly = encoded;
    textOnly.remove("image");
    QVERIFY(!ClipboardItemJson::decode(textOnly).isImage());
    QCOMPARE(ClipboardItemJson::decode(textOnly).content, item.content);
    // A null image is treated like a missing one, whereas other values that are not objects are
    // refused, as the "image as text" row shows.
    textOnly.insert("image", QJsonValue::Null);
    QVERIFY(!ClipboardItemJson::decode(textOnly).isImage());
}

QTEST_GUILESS_MAIN(TestClipboardItemJson)
#include "tst_ClipboardItemJson.moc"
