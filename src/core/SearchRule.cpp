// SPDX-License-Identifier: GPL-3.0-or-later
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

// A starter without canonical decomposition that never composes with the
// character before it (everything that does is a combining mark or a
// conjoining jamo): NFC leaves a run of such characters as it is.
bool isInertStarter(char32_t c)
{
    return c != notPlain && !QChar::isSurrogate(c) && QChar::combiningClass(c) == 0 &&
           !QChar::isMark(c) && !isConjoiningJamo(c) &&
           QChar::decompositionTag(c) != QChar::Canonical;
}

// As isInertStarter(), but also precomposed letters that NFC keeps (é, й ...).
bool isCompositionInert(char32_t c)
{
    if (isInertStarter(c)) {
        return true;
    }
    if (c > 0xFFFF || c == notPlain || QChar::isSurrogate(c) || QChar::combiningClass(c) != 0 ||
        QChar::isMark(c) || isConjoiningJamo(c)) {
        return false;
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
        const bool plain =
            c != 0x130 && lower <= 0xFFFF && isCompositionInert(c) && isCompositionInert(lower);
        table[c] = plain ? char16_t(lower) : notPlain;
    }
    return table;
}

const LowerTable& lowerTable()
{
    static const LowerTable table = buildLowerTable();
    return table;
}

// The lower-case form of a plain character beyond the BMP (emoji, historic
// scripts), or 0 when it needs the full pass.
char32_t plainAstralLower(char32_t c)
{
    const char32_t lower = QChar::toLower(c);
    return (isInertStarter(c) && isInertStarter(lower) && QChar::requiresSurrogates(lower)) ? lower
                                                                                            : 0;
}

// Lower-cases `content` unit by unit into `lowered`, which has room for as
// many units, when every character of it is plain; false when one is not.
bool lowerPlain(QStringView content, char16_t* lowered)
{
    const LowerTable& table = lowerTable();
    const qsizetype size = content.size();
    const char16_t* units = content.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t lower = table[units[i]];
        if (lower != notPlain) {
            lowered[i] = lower;
            continue;
        }
        if (QChar::isHighSurrogate(units[i]) && i + 1 < size &&
            QChar::isLowSurrogate(units[i + 1])) {
            const char32_t astral =
                plainAstralLower(QChar::surrogateToUcs4(units[i], units[i + 1]));
            if (astral != 0) {
                lowered[i] = QChar::highSurrogate(astral);
                lowered[i + 1] = QChar::lowSurrogate(astral);
                ++i;
                continue;
            }
        }
        return false;
    }
    return true;
}

QString foldedFully(const QString& content)
{
    return content.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

namespace SearchRule {

QString normalizedQuery(const QString& searchText)
{
    return foldedFully(searchText.trimmed());
}

QString folded(const QString& content)
{
    QString lowered(content.size(), Qt::Uninitialized);
    if (lowerPlain(content, reinterpret_cast<char16_t*>(lowered.data()))) {
        return lowered;
    }
    return foldedFully(content);
}

bool matches(const QString& content, const QString& normalizedQuery)
{
    if (normalizedQuery.isEmpty()) {
        return true;
    }
    // Almost every text is plain throughout; it is lower-cased through the table
    // into a buffer on the stack instead of two new strings per item.
    QVarLengthArray<char16_t, 1024> lowered(content.size());
    if (lowerPlain(content, lowered.data())) {
        return QStringView(lowered.constData(), lowered.size()).contains(normalizedQuery);
    }
    return foldedFully(content).contains(normalizedQuery);
}

} // namespace SearchRule
