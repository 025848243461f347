// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemJson.h"

#include "core/ImageDigest.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Writing and reading share these names. Changing one changes the format, and files written under
// the old name no longer read.
const QString idKey = QStringLiteral("id");
const QString contentKey = QStringLiteral("content");
const QString createdAtKey = QStringLiteral("createdAt");
const QString isSensitiveKey = QStringLiteral("isSensitive");
const QString imageKey = QStringLiteral("image");
const QString mimeTypeKey = QStringLiteral("mimeType");
const QString widthKey = QStringLiteral("width");
const QString heightKey = QStringLiteral("height");
const QString dataKey = QStringLiteral("data");

constexpr qint64 secondsPerDay = 86400;
// The Julian day of 1970-01-01; subtracting it turns QDate's day numbers into days since the
// epoch.
constexpr qint64 unixEpochJulianDay = 2440588;
// Longer texts are cut when quoted in an error, so a wrong member holding a
// whole document does not flood the message.
constexpr qsizetype quotedTextLimit = 60;

// RFC 3339 allows only four-digit years; QDate has no year 0.
const qint64 firstWritableSecond =
    (QDate(1, 1, 1).toJulianDay() - unixEpochJulianDay) * secondsPerDay;
// The start of the day after the last one, less a second: 9999-12-31T23:59:59Z.
const qint64 lastWritableSecond =
    (QDate(9999, 12, 31).toJulianDay() - unixEpochJulianDay + 1) * secondsPerDay - 1;

// The fraction is dropped for good: 10.7 is written as 1970-01-01T00:00:10Z and
// parseInternetDateTime() gives back 10.0, so an item read back may not equal the one written.
QString formatInternetDateTime(double createdAt)
{
    // Whole seconds, rounded down so that a time before 1970 keeps its calendar
    // second. Instants outside years 1 to 9999 are clamped (and NaN written as
    // 1970): encoding cannot fail, and what it writes must stay readable.
    qint64 seconds = 0;
    if (!std::isnan(createdAt)) {
        const double whole = std::floor(createdAt);
        // The range is tested on doubles before the cast, because converting an out-of-range
        // double to an integer is undefined. Infinities end at the nearer limit too.
        seconds = whole < double(firstWritableSecond)  ? firstWritableSecond
                  : whole > double(lastWritableSecond) ? lastWritableSecond
                                                       : qint64(whole);
    }
    qint64 day = seconds / secondsPerDay;
    qint64 secondOfDay = seconds % secondsPerDay;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. For -1, day
    // 0 and second -1 become day -1 and second 86399, which is 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += secondsPerDay;
        --day;
    }
    const QDate date = QDate::fromJulianDay(unixEpochJulianDay + day);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(),
                             date.day(), int(secondOfDay / 3600), int(secondOfDay / 60 % 60),
                             int(secondOfDay % 60));
}

// Digits at [position, position + count) as a number, or -1 when any is not a digit.
int readDigits(QStringView text, qsizetype position, qsizetype count)
{
    // The caller must have checked the length, since nothing here does. Only ASCII digits pass, so
    // a sign, a space or a digit of another script gives -1; callers ask for at most four digits,
    // which cannot overflow.
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// How a wrong value is shown in an error: short values as written, others by kind.
QString describe(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // The fewest digits that still read back as the same number, so 0.1 is shown as 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String: {
        const QString text = value.toString();
        if (text.size() <= quotedTextLimit)
            return u'"' + text + u'"';
        // When the 60th unit is the first half of a surrogate pair, the cut moves one unit back,
        // so that the message does not end in half a character.
        const qsizetype cut =
            text[quotedTextLimit - 1].isHighSurrogate() ? quotedTextLimit - 1 : quotedTextLimit;
        return u'"' + text.left(cut) + QStringLiteral("…\"");
    }
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Decodes one element. Errors name it by its 1-based place in the array, or
// plainly "Item" when it was decoded on its own.
class ItemDecoder
{
public:
    explicit ItemDecoder(std::optional<qsizetype> position = std::nullopt) : m_position(position) {}

    ClipboardItem decode(const QJsonValue& value) const
    {
        // fail() throws, so the code below can rely on having an object.
        if (!value.isObject())
            fail(QStringLiteral("%1 must be a JSON object (found %2).")
                     .arg(subject(), describe(value)));
        const QJsonObject object = value.toObject();
        // Braced initialisers run from left to right, so the first fault is reported in the order
        // id, content, createdAt, isSensitive, and the picture comes last.
        ClipboardItem item{readId(object), readContent(object), readCreatedAt(object),
                           readIsSensitive(object)};
        item.image = readImage(object.value(imageKey));
        return item;
    }

    // A picture that cannot be read whole refuses the file, as any other
    // wrong member does: importing its caption alone would pass a picture off
    // as a text without a word.
    ClipboardImage readImage(const QJsonValue& value) const
    {
        // Without a picture the image stays empty, isImage() is false and the item is a text.
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isObject())
            failMember(imageKey, QStringLiteral("an object"), value);
        const QJsonObject members = value.toObject();
        // Unlike the picture as a whole, each of its members must be present. A null member passes
        // here and is refused by the type checks below.
        const auto member = [&](const QString& key) {
            const QJsonValue found = members.value(key);
            if (found.isUndefined())
                fail(QStringLiteral("%1: \"%2.%3\" is missing.").arg(subject(), imageKey, key));
            return found;
        };
        ClipboardImage image;
        const QJsonValue mimeType = member(mimeTypeKey);
        // "image/" alone is six characters, so something must follow the slash. A non-empty type
        // also matters later: isImage() depends on it.
        if (!mimeType.isString() || !mimeType.toString().startsWith(QStringLiteral("image/")) ||
            mimeType.toString().size() <= 6)
            failMember(imageKey + u'.' + mimeTypeKey,
                       QStringLiteral("an image type like image/png"), mimeType);
        image.mimeType = mimeType.toString();
        image.width = readEdge(member(widthKey), widthKey);
        image.height = readEdge(member(heightKey), heightKey);
        const QJsonValue data = member(dataKey);
        if (data.isString()) {
            // By default Qt skips characters that are not base64, which would turn a damaged
            // picture into different bytes. Aborting leaves image.data empty, and the check below
            // reports it.
            QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
                data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                image.data = std::move(decoded.decoded);
        }
        // One check covers three cases: a value that is not a string, broken base64 and an empty
        // string.
        if (image.data.isEmpty())
            failMember(imageKey + u'.' + dataKey, QStringLiteral("the picture's bytes in base64"),
                       data);
        // The digest is computed from the decoded bytes, because the JSON form carries none. The
        // thumbnail is not in it either and stays empty here.
        image.digest = ImageDigest::of(image.data);
        return image;
    }

private:
    QString subject() const
    {
        return m_position ? QStringLiteral("Item %1").arg(*m_position) : QStringLiteral("Item");
    }

    // Being [[noreturn]] is what lets the readers use a value straight after their check, such as
    // *id in readId().
    [[noreturn]] void fail(const QString& message) const
    {
        throw ClipboardItemDecodeError(message.toStdString());
    }

    [[noreturn]] void failMember(const QString& key, const QString& expectation,
                                 const QJsonValue& found) const
    {
        fail(QStringLiteral("%1: \"%2\" must be %3 (found %4).")
                 .arg(subject(), key, expectation, describe(found)));
    }

    // Tells a missing key from a null one: null is returned as a value, and the caller's type
    // check then reports it as "found null".
    QJsonValue required(const QJsonObject& object, const QString& key) const
    {
        const auto it = object.constFind(key);
        if (it == object.constEnd())
            fail(QStringLiteral("%1: \"%2\" is missing.").arg(subject(), key));
        return it.value();
    }

    QUuid readId(const QJsonObject& object) const
    {
        const QJsonValue value = required(object, idKey);
        // A value that is not a string becomes the same empty optional as a malformed id, so both
        // give one message that quotes what was found.
        const std::optional<QUuid> id =
            value.isString() ? ClipboardItem::idFromText(value.toString()) : std::nullopt;
        if (!id)
            failMember(idKey, QStringLiteral("a UUID like 5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D"),
                       value);
        return *id;
    }

    QString readContent(const QJsonObject& object) const
    {
        const QJsonValue value = required(object, contentKey);
        if (!value.isString())
            failMember(contentKey, QStringLiteral("a string"), value);
        return value.toString();
    }

    double readCreatedAt(const QJsonObject& object) const
    {
        const QJsonValue value = required(object, createdAtKey);
        // Offsets are accepted although the message shows only the Z form; the result is in UTC
        // either way.
        const std::optional<double> createdAt =
            value.isString() ? ClipboardItemJson::parseInternetDateTime(value.toString())
                             : std::nullopt;
        if (!createdAt)
            failMember(
                createdAtKey,
                QStringLiteral("a date like 2024-03-05T14:07:09Z without fractions of a second"),
                value);
        return *createdAt;
    }

    bool readIsSensitive(const QJsonObject& object) const
    {
        // value() gives Undefined for a missing key, so this member is optional, and null means
        // false as well. Numbers and strings are refused, not converted: 1 is not true.
        const QJsonValue value = object.value(isSensitiveKey);
        if (value.isUndefined() || value.isNull())
            return false;
        if (!value.isBool())
            failMember(isSensitiveKey, QStringLiteral("true, false or null"), value);
        return value.toBool();
    }

    int readEdge(const QJsonValue& value, const QString& key) const
    {
        // The checks run on the double, before the cast: 640.5, 0 and 2147483648 are refused, and
        // so is the string "640".
        const double edge = value.toDouble(-1);
        if (!value.isDouble() || edge < 1 || edge > std::numeric_limits<int>::max() ||
            edge != std::floor(edge))
            failMember(imageKey + u'.' + key, QStringLiteral("a whole number of pixels"), value);
        return int(edge);
    }

    std::optional<qsizetype> m_position;
};

} // namespace

namespace ClipboardItemJson {

std::optional<double> parseInternetDateTime(QStringView text)
{
    // The lengths of "2024-03-05T14:07:09Z" and "2024-03-05T14:07:09+01:00". Checking them first
    // keeps every index below within the text.
    constexpr qsizetype zuluLength = 20;
    constexpr qsizetype offsetLength = 25;
    if (text.size() != zuluLength && text.size() != offsetLength)
        return std::nullopt;
    // The separators are matched exactly, so a space or a lower-case "t" between date and time is
    // refused.
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' ||
        text[16] != u':')
        return std::nullopt;
    // A non-digit makes a field -1, and the range check below turns that into a refusal, so no
    // field needs a check of its own here.
    const int year = readDigits(text, 0, 4);
    const int month = readDigits(text, 5, 2);
    const int day = readDigits(text, 8, 2);
    const int hour = readDigits(text, 11, 2);
    const int minute = readDigits(text, 14, 2);
    const int second = readDigits(text, 17, 2);
    // QDate takes -1, what readDigits() gives for a non-digit, as a valid year.
    if (year < 1 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;

    int offsetSeconds = 0;
    if (text.size() == zuluLength) {
        if (text[19] != u'Z')
            return std::nullopt;
    } else {
        // A fraction can also bring the text to 25 characters, as in "2024-03-05T14:07:09.12345";
        // it fails here because '.' is not a sign.
        const QChar sign = text[19];
        const int offsetHour = readDigits(text, 20, 2);
        const int offsetMinute = readDigits(text, 23, 2);
        if ((sign != u'+' && sign != u'-') || text[22] != u':' || offsetHour < 0 ||
            offsetHour > 23 || offsetMinute < 0 || offsetMinute > 59)
            return std::nullopt;
        // Seconds ahead of UTC: "+01:00" gives 3600 and "-05:30" gives -19800.
        offsetSeconds = (offsetHour * 3600 + offsetMinute * 60) * (sign == u'-' ? -1 : 1);
    }

    const qint64 days = QDate(year, month, day).toJulianDay() - unixEpochJulianDay;
    // The offset is subtracted to reach UTC. For 2024-03-05T14:07:09+01:00, day 19787 gives
    // 1709596800, the time adds 50829 and the offset takes off 3600: 1709644029, or 13:07:09Z.
    const qint64 seconds =
        days * secondsPerDay + hour * 3600 + minute * 60 + second - offsetSeconds;
    return double(seconds);
}

QJsonObject encode(const ClipboardItem& item)
{
    // QJsonObject keeps its keys sorted, so a serialised item always shows the
    // alphabetical order that backup files use.
    QJsonObject object;
    object.insert(idKey, item.idText());
    // isContentCut is not written, so an item from shownPart() would read back as a complete but
    // shorter text. Callers need to pass the full item.
    object.insert(contentKey, item.content);
    object.insert(createdAtKey, formatInternetDateTime(item.createdAt));
    object.insert(isSensitiveKey, item.isSensitive);
    // Texts carry no "image" key at all, which readImage() takes as no picture.
    if (item.isImage())
        object.insert(imageKey, encodeImage(item.image));
    return object;
}

QJsonObject encodeImage(const ClipboardImage& image)
{
    // The bytes must be loaded: a picture as lists hold it would be written with empty data, which
    // readImage() refuses. Base64 is plain ASCII, so the Latin-1 conversion loses nothing, and it
    // takes four characters for every three bytes.
    return QJsonObject{{mimeTypeKey, image.mimeType},
                       {widthKey, image.width},
                       {heightKey, image.height},
                       {dataKey, QString::fromLatin1(image.data.toBase64())}};
}

QJsonArray encodeArray(const QList<ClipboardItem>& items)
{
    QJsonArray array;
    for (const ClipboardItem& item : items)
        array.append(encode(item));
    return array;
}

ClipboardItem decode(const QJsonValue& value)
{
    // No position is given, so errors begin with "Item" and no number.
    return ItemDecoder().decode(value);
}

ClipboardImage decodeImage(const QJsonValue& value)
{
    // Null or an undefined value gives an empty image, not an error, so a caller that needs a
    // picture must check the result.
    return ItemDecoder().readImage(value);
}

ClipboardItem decodeAt(const QJsonValue& value, qsizetype position)
{
    // The position is 1-based and used only in error messages.
    return ItemDecoder(position).decode(value);
}

QList<ClipboardItem> decodeArray(const QJsonValue& value)
{
    // decodeDocument() makes this check itself; here it covers callers that pass in a value parsed
    // elsewhere.
    if (!value.isArray())
        throw ClipboardItemDecodeError("The file must contain a JSON array of items.");
    const QJsonArray array = value.toArray();
    QList<ClipboardItem> items;
    items.reserve(array.size());
    // All or nothing: the first wrong item throws, and the items decoded before it are discarded.
    for (qsizetype i = 0; i < array.size(); ++i)
        items.append(ItemDecoder(i + 1).decode(array.at(i)));
    return items;
}

QList<ClipboardItem> decodeDocument(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Has to come before the array check: a failed parse gives a null document, which is no array
    // either, and the syntax error and its offset would be lost.
    if (parseError.error != QJsonParseError::NoError)
        throw ClipboardItemDecodeError(
            QStringLiteral("The file is not valid JSON (%1 at offset %2).")
                .arg(parseError.errorString())
                .arg(parseError.offset)
                .toStdString());
    if (!document.isArray())
        throw ClipboardItemDecodeError("The file must contain a JSON array of items.");
    return decodeArray(document.array());
}

} // namespace ClipboardItemJson
