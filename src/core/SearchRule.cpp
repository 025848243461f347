#include "core/SearchRule.h"

#include <QStringView>
#include <QVarLengthArray>

#include <array>

namespace {

// U+FFFF is a noncharacter and is itself never plain, so it can mark the
// characters that need the full lower-case and normalisation pass.
constexpr char16_t notPlain = 0xFFFF;

using LowerTable = std::array<char16_t, 0x10000>;

bool isConjoiningJamo(char32_t c)
{
    return c >= 0x1100 && c <= 0x11FF;
}

// A starter that NFC leaves alone and that never composes with the character
// before it (everything that does is a combining mark or a conjoining jamo),
// so a run of such characters is its own NFC form.
bool isCompositionInert(char32_t c)
{
    if (c > 0xFFFF || QChar::isSurrogate(c) || c == notPlain) {
        return false;
    }
    if (QChar::combiningClass(c) != 0 || QChar::isMark(c) || isConjoiningJamo(c)) {
        return false;
    }
    if (QChar::decompositionTag(c) != QChar::Canonical) {
        return true;
    }
    const QString single{QChar(char16_t(c))};
    return single.normalized(QString::NormalizationForm_C) == single;
}

// For each plain character its lower-case form, else notPlain. A character is
// plain when it and its lower-case form are composition-inert and the form is
// one character: then lower-casing and NFC of a plain text go unit by unit.
// U+0130 is the one character whose full lower-case form is two characters.
LowerTable buildLowerTable()
{
    LowerTable table{};
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char32_t lower = QChar::toLower(c);
        const bool plain = c != 0x130 && isCompositionInert(c) && isCompositionInert(lower);
        table[c] = plain ? char16_t(lower) : notPlain;
    }
    return table;
}

const LowerTable& lowerTable()
{
    static const LowerTable table = buildLowerTable();
    return table;
}

bool matchesNormalized(const QString& content, const QString& normalizedQuery)
{
    return content.toLower()
        .normalized(QString::NormalizationForm_C)
        .contains(normalizedQuery);
}

} // namespace

namespace SearchRule {

QString normalizedQuery(const QString& searchText)
{
    return searchText.trimmed().toLower().normalized(QString::NormalizationForm_C);
}

bool matches(const QString& content, const QString& normalizedQuery)
{
    if (normalizedQuery.isEmpty()) {
        return true;
    }
    // Almost every text is plain throughout; it is lower-cased through the table
    // into a buffer on the stack instead of two new strings per item.
    const LowerTable& table = lowerTable();
    QVarLengthArray<char16_t, 1024> lowered(content.size());
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char16_t lower = table[content[i].unicode()];
        if (lower == notPlain) {
            return matchesNormalized(content, normalizedQuery);
        }
        lowered[i] = lower;
    }
    return QStringView(lowered.constData(), lowered.size()).contains(normalizedQuery);
}

} // namespace SearchRule
