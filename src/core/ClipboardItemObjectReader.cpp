// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemObjectReader.h"

#include "core/ClipboardItemJson.h"

#include <QStringView>
#include <array>
#include <cstring>

namespace {

// Parses one JSON object in a single forward pass over raw bytes, moving m_position towards m_end.
// The public entry point loops over the members: a key, a colon, the value reader for that key,
// then a comma or the closing brace. Each value reader starts at the first byte of its value and,
// on success, leaves m_position just past it; a failure ends the whole read, so nobody rewinds.
// Ids and dates pass through small stack buffers to the parsers shared with the general path,
// while text is checked byte by byte and then decoded as UTF-8.
constexpr qsizetype idLength = 36;
// yyyy-MM-ddTHH:mm:ss has 19 characters and an offset +hh:mm has 6, so 25 is the longest valid
// form. It also sizes the buffer in readCreatedAt().
constexpr qsizetype longestDateLength = 25;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Code points that text decoders are known to treat in their own ways (the
// byte order mark, the noncharacters): left to the general path.
bool isSpecialCodePoint(char32_t point)
{
    // The last test masks out the plane and the lowest bit, so it catches the last two code points
    // of every plane: 0x1FFFE and 0x1FFFF both give 0xFFFE.
    return point == 0xFEFF || (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
}

// The length of the well-formed UTF-8 sequence of a character beyond ASCII at
// `p`, or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
qsizetype multiByteLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    qsizetype length = 0;
    // These bounds apply to the second byte alone; later bytes may be anything from 80 to BF. The
    // narrowed cases carry the rules: E0 and F0 raise the low bound against overlong forms, ED
    // lowers the high bound to shut out surrogates, and F4 lowers it to stop at U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so p[1] is read only when it lies before `end`.
    if (end - p < length || p[1] < low || p[1] > high) {
        return 0;
    }
    // The shift leaves the lead's payload bits. For E2 82 AC, 0x7F >> 3 is 0x0F, which gives 2;
    // the loop then makes 0x82 and 0x20AC.
    char32_t point = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if (!isContinuation(p[i])) {
            return 0;
        }
        point = (point << 6) | (p[i] & 0x3F);
    }
    return isSpecialCodePoint(point) ? 0 : length;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One UTF-16 unit needs at most three bytes: 0x00E9 becomes C3 A9. The caller must refuse
// surrogates first, since half a pair would be written as ill-formed UTF-8.
void appendUtf8(QByteArray& out, char16_t unit)
{
    if (unit < 0x80) {
        out.append(char(unit));
    } else if (unit < 0x800) {
        out.append(char(0xC0 | (unit >> 6)));
        out.append(char(0x80 | (unit & 0x3F)));
    } else {
        out.append(char(0xE0 | (unit >> 12)));
        out.append(char(0x80 | ((unit >> 6) & 0x3F)));
        out.append(char(0x80 | (unit & 0x3F)));
    }
}

// ASCII bytes widened for the parsers that take text.
template <std::size_t N>
QStringView widened(const char* begin, const char* end, std::array<char16_t, N>& storage)
{
    // Nothing checks the length against N here, so callers must do it first. The view points into
    // `storage` and must not outlive it.
    const auto length = qsizetype(end - begin);
    for (qsizetype i = 0; i < length; ++i) {
        storage[i] = char16_t(static_cast<unsigned char>(begin[i]));
    }
    return QStringView(storage.data(), length);
}

} // namespace

std::optional<ClipboardItem> ClipboardItemObjectReader::read(const char* begin, const char* end)
{
    m_position = begin;
    m_end = end;
    // No space is skipped before the opening brace or after the closing one, so the range has to
    // fit the object exactly.
    if (m_position == m_end || *m_position != '{') {
        return std::nullopt;
    }
    ++m_position;
    std::optional<QUuid> id;
    std::optional<QString> content;
    std::optional<double> createdAt;
    std::optional<bool> isSensitive;
    // Each member is read once at most: a repeated one is the general path's.
    const auto readOnce = [](auto& slot, auto read) {
        if (slot) {
            return false;
        }
        slot = read();
        return slot.has_value();
    };
    // Each turn must begin with a key, so an empty object and a trailing comma both fail in
    // readKey().
    for (;;) {
        skipSpace();
        const std::optional<Member> member = readKey();
        if (!member) {
            return std::nullopt;
        }
        skipSpace();
        if (m_position == m_end || *m_position != ':') {
            return std::nullopt;
        }
        ++m_position;
        skipSpace();
        bool isRead = false;
        switch (*member) {
        case Member::id:
            isRead = readOnce(id, [this] { return readId(); });
            break;
        case Member::content:
            isRead = readOnce(content, [this] { return readText(); });
            break;
        case Member::createdAt:
            isRead = readOnce(createdAt, [this] { return readCreatedAt(); });
            break;
        case Member::isSensitive:
            isRead = readOnce(isSensitive, [this] { return readIsSensitive(); });
            break;
        }
        if (!isRead) {
            return std::nullopt;
        }
        skipSpace();
        if (m_position == m_end) {
            return std::nullopt;
        }
        // Stepping past the byte here lets the check after the loop detect anything that follows
        // the closing brace.
        const char next = *m_position++;
        if (next == '}') {
            break;
        }
        if (next != ',') {
            return std::nullopt;
        }
    }
    // isSensitive may be missing and then counts as false; the other three members are required.
    if (m_position != m_end || !id || !content || !createdAt) {
        return std::nullopt;
    }
    return ClipboardItem{*id, std::move(*content), *createdAt, isSensitive.value_or(false)};
}

std::optional<ClipboardItemObjectReader::Member> ClipboardItemObjectReader::readKey()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    // A key spelled with escapes is refused here even if it would decode to a known name.
    if (!readPlainString(begin, end)) {
        return std::nullopt;
    }
    const auto is = [&](const char* name) {
        const auto length = qsizetype(std::strlen(name));
        return end - begin == length && std::memcmp(begin, name, std::size_t(length)) == 0;
    };
    if (is("id")) {
        return Member::id;
    }
    if (is("content")) {
        return Member::content;
    }
    if (is("createdAt")) {
        return Member::createdAt;
    }
    if (is("isSensitive")) {
        return Member::isSensitive;
    }
    return std::nullopt;
}

std::optional<QUuid> ClipboardItemObjectReader::readId()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    // The exact length must be known before widened() fills the 36-unit buffer.
    if (!readPlainString(begin, end) || end - begin != idLength) {
        return std::nullopt;
    }
    std::array<char16_t, idLength> text{};
    return ClipboardItem::idFromText(widened(begin, end, text));
}

std::optional<double> ClipboardItemObjectReader::readCreatedAt()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!readPlainString(begin, end) || end - begin > longestDateLength) {
        return std::nullopt;
    }
    std::array<char16_t, longestDateLength> text{};
    return ClipboardItemJson::parseInternetDateTime(widened(begin, end, text));
}

bool ClipboardItemObjectReader::readPlainString(const char*& textBegin, const char*& textEnd)
{
    if (m_position == m_end || *m_position != '"') {
        return false;
    }
    textBegin = ++m_position;
    for (; m_position != m_end; ++m_position) {
        const auto byte = static_cast<unsigned char>(*m_position);
        if (byte == '"') {
            textEnd = m_position++;
            return true;
        }
        // Refusing bytes from 0x80 up is what lets widened() turn each byte into one character.
        if (byte < 0x20 || byte >= 0x80 || byte == '\\') {
            return false;
        }
    }
    return false;
}

// Text without escapes is decoded straight from the input. The first escape switches to
// m_unescaped, which is then built from raw runs and decoded escapes in turn.
std::optional<QString> ClipboardItemObjectReader::readText()
{
    if (m_position == m_end || *m_position != '"') {
        return std::nullopt;
    }
    const char* const textBegin = ++m_position;
    // Where the bytes not yet copied to m_unescaped start, once an escape is met.
    const char* run = nullptr;
    const auto* const end = reinterpret_cast<const unsigned char*>(m_end);
    while (m_position != m_end) {
        const auto* p = reinterpret_cast<const unsigned char*>(m_position);
        const unsigned char byte = *p;
        if (byte == '"') {
            const char* textEnd = m_position++;
            if (!run) {
                return QString::fromUtf8(textBegin, textEnd - textBegin);
            }
            m_unescaped.append(run, textEnd - run);
            return QString::fromUtf8(m_unescaped);
        }
        if (byte >= 0x80) {
            const qsizetype length = multiByteLength(p, end);
            if (length == 0) {
                return std::nullopt;
            }
            // multiByteLength() has checked the sequence against `end`, so this jump cannot pass
            // m_end.
            m_position += length;
            continue;
        }
        if (byte < 0x20) {
            return std::nullopt;
        }
        if (byte != '\\') {
            ++m_position;
            continue;
        }
        if (!run) {
            // resize(0) empties the buffer but keeps its memory for the next text.
            m_unescaped.resize(0);
            run = textBegin;
        }
        m_unescaped.append(run, m_position - run);
        if (m_end - m_position < 2) {
            return std::nullopt;
        }
        const char escaped = m_position[1];
        m_position += 2;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            m_unescaped.append(escaped);
            break;
        case 'b':
            m_unescaped.append('\b');
            break;
        case 'f':
            m_unescaped.append('\f');
            break;
        case 'n':
            m_unescaped.append('\n');
            break;
        case 'r':
            m_unescaped.append('\r');
            break;
        case 't':
            m_unescaped.append('\t');
            break;
        case 'u': {
            if (m_end - m_position < 4) {
                return std::nullopt;
            }
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexValue(m_position[i]);
                if (digit < 0) {
                    return std::nullopt;
                }
                // Each hex digit pushes the earlier ones up by four bits: 00E9 passes through 0,
                // 0, 0xE and 0xE9.
                unit = char16_t(unit << 4 | digit);
            }
            // Surrogates, halves of a pair or not, are the general path's.
            if ((unit >= 0xD800 && unit <= 0xDFFF) || isSpecialCodePoint(unit)) {
                return std::nullopt;
            }
            appendUtf8(m_unescaped, unit);
            m_position += 4;
            break;
        }
        default:
            return std::nullopt;
        }
        // The next raw run starts after the escape, so the escape's own bytes are not copied.
        run = m_position;
    }
    return std::nullopt;
}

std::optional<bool> ClipboardItemObjectReader::readIsSensitive()
{
    // Only the start of the input is compared. In "truex" the word matches, and read() then
    // refuses the x because it expects a comma or a brace.
    const auto literal = [&](const char* word) {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - m_position < length ||
            std::memcmp(m_position, word, std::size_t(length)) != 0) {
            return false;
        }
        m_position += length;
        return true;
    };
    if (literal("true")) {
        return true;
    }
    // A null fills the slot with false, so a second isSensitive after it still counts as repeated.
    if (literal("false") || literal("null")) {
        return false;
    }
    return std::nullopt;
}

void ClipboardItemObjectReader::skipSpace()
{
    while (m_position != m_end && (*m_position == ' ' || *m_position == '\t' ||
                                   *m_position == '\n' || *m_position == '\r')) {
        ++m_position;
    }
}
