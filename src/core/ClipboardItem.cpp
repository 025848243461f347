// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItem.h"

namespace {

// Thirty-two hexadecimal digits and four hyphens.
constexpr qsizetype uuidTextLength = 36;

bool isHyphenPosition(qsizetype index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

ClipboardItem ClipboardItem::create(const QString& content, double createdAt)
{
    // isContentCut and image keep their defaults, so what comes back is a whole text until the
    // caller fills in a picture.
    return ClipboardItem{QUuid::createUuid(), content, createdAt, false};
}

QString ClipboardItem::idText(const QUuid& id)
{
    // Written digit by digit: a bulk write or an export asks for every id.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // Shifts take the high byte first, so the text does not depend on the machine's byte order.
    const unsigned char bytes[16] = {
        uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
        uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
        id.data4[0],           id.data4[1],           id.data4[2],          id.data4[3],
        id.data4[4],           id.data4[5],           id.data4[6],          id.data4[7]};
    QString text(uuidTextLength, Qt::Uninitialized);
    // The string starts uninitialised; the loop must fill exactly 36 units.
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < 16; ++i) {
        // These count bytes, not characters: four bytes make eight digits, so the first hyphen
        // lands at character 8 and the others at 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = digits[bytes[i] >> 4];
        *out++ = digits[bytes[i] & 0xF];
    }
    return text;
}

std::optional<QUuid> ClipboardItem::idFromText(QStringView text)
{
    if (text.size() != uuidTextLength)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool valid = isHyphenPosition(i) ? text[i] == u'-' : isHexDigit(text[i]);
        if (!valid)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

ClipboardItem ClipboardItem::shownPart() const
{
    if (isImage()) {
        // QByteArray shares its data, so this copy is cheap and emptying it leaves the original's
        // bytes alone.
        ClipboardItem listed = *this;
        listed.image.data = QByteArray();
        return listed;
    }
    if (isContentCut)
        return *this;
    qsizetype units = 0;
    for (qsizetype points = 0; points < shownContentLength && units < content.size(); ++points) {
        // A surrogate pair counts as one character, so the cut never splits it; a lone surrogate
        // also counts as one. 20,000 emoji outside the BMP keep 40,000 units.
        const bool pair = content.at(units).isHighSurrogate() && units + 1 < content.size() &&
                          content.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    // A text of exactly shownContentLength characters ends here, not marked as cut.
    if (units == content.size())
        return *this;
    return ClipboardItem{id, content.left(units), createdAt, isSensitive, true};
}

size_t qHash(const ClipboardItem& item, size_t seed) noexcept
{
    // The picture is left out: items that differ only there share a hash, and operator== tells
    // them apart.
    return qHashMulti(seed, item.id, item.content, item.createdAt, item.isSensitive,
                      item.isContentCut);
}
