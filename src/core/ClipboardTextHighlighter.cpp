// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardTextHighlighter.h"

#include <QHash>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <vector>

namespace {

constexpr char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// The characters whose full case folding is longer than their simple one are
// exactly those whose upper-case form expands (ß, ŉ, ǰ, the Greek letters with
// iota subscript, the Latin and Armenian ligatures ...). This range test is a
// cheap superset of them; the expansion itself is then checked exactly.
bool mayExpandWhenFolded(char32_t c)
{
    return c == 0xDF || c == 0x149 || c == 0x1F0 || c == 0x390 || c == 0x3B0 || c == 0x587 ||
           (c >= 0x1E96 && c <= 0x1E9A) || (c >= 0x1F50 && c <= 0x1FFC) ||
           (c >= 0xFB00 && c <= 0xFB17);
}

// Full case folding (simple folding plus the expanding entries), which Qt's
// toCaseFolded() alone does not do: it leaves ß as ß.
void appendFullCaseFold(QString& out, QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == 0x130) {
            out += u"i\u0307";
            continue;
        }
        const char32_t simple = QChar::toCaseFolded(c);
        if (mayExpandWhenFolded(simple)) {
            const QString upper = QString(QChar(char16_t(simple))).toUpper();
            if (upper.size() > 1) {
                out += upper.toCaseFolded();
                continue;
            }
        }
        out += QStringView(QChar::fromUcs4(simple));
    }
}

// The canonical caseless form NFD(fold(NFD(x))): two texts that differ only in
// letter case or in canonically equivalent spellings have the same key.
QString caselessKey(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    appendFullCaseFold(folded, decomposed);
    if (folded == decomposed) {
        return folded;
    }
    return folded.normalized(QString::NormalizationForm_D);
}

// The caseless key of a whole text, built one user-perceived character at a
// time so that each key position knows whether it starts a character and
// where that character starts in the original text.
struct CaselessText
{
    QString key;
    // Per key position (and one past the end): the original UTF-16 offset of
    // the character that starts there, or -1 inside a character.
    std::vector<qsizetype> origin;

    explicit CaselessText(const QString& text)
    {
        key.reserve(text.size());
        origin.reserve(text.size() + 1);
        // Most characters of a text repeat; folding and normalising each one
        // again would dominate the cost.
        QHash<char16_t, QString> singleUnitKeys;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
            const QStringView cluster = QStringView(text).sliced(start, end - start);
            if (cluster.size() == 1 && cluster.front().unicode() < 0x80) {
                key += QChar(asciiLower(cluster.front().unicode()));
                origin.push_back(start);
            } else if (cluster.size() == 1) {
                auto found = singleUnitKeys.constFind(cluster.front().unicode());
                if (found == singleUnitKeys.constEnd()) {
                    found = singleUnitKeys.insert(cluster.front().unicode(), caselessKey(cluster));
                }
                append(*found, start);
            } else {
                append(caselessKey(cluster), start);
            }
            start = end;
        }
        origin.push_back(text.size());
    }

private:
    void append(QStringView clusterKey, qsizetype clusterStart)
    {
        if (clusterKey.isEmpty()) {
            return;
        }
        key += clusterKey;
        origin.push_back(clusterStart);
        origin.insert(origin.end(), clusterKey.size() - 1, -1);
    }
};

// Plain ASCII text needs neither folding tables nor a grapheme scan: every
// character is one code unit except CR LF, and a trimmed needle can neither
// start with LF nor end with CR, so no match can split that pair.
QList<HighlightRange> asciiMatches(const QString& text, const QString& needleKey)
{
    QList<HighlightRange> ranges;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype found = text.indexOf(needleKey, from, Qt::CaseInsensitive);
        if (found < 0) {
            break;
        }
        ranges.append({found, needleKey.size()});
        from = found + needleKey.size();
    }
    return ranges;
}

QList<HighlightRange> generalMatches(const QString& text, const QString& needleKey)
{
    QList<HighlightRange> ranges;
    const CaselessText haystack(text);
    qsizetype from = 0;
    while (from < haystack.key.size()) {
        const qsizetype found = haystack.key.indexOf(needleKey, from);
        if (found < 0) {
            break;
        }
        const qsizetype end = found + needleKey.size();
        const qsizetype originStart = haystack.origin[found];
        const qsizetype originEnd = haystack.origin[end];
        if (originStart < 0 || originEnd < 0) {
            from = found + 1;
            continue;
        }
        ranges.append({originStart, originEnd - originStart});
        from = end;
    }
    return ranges;
}

} // namespace

namespace ClipboardTextHighlighter {

QList<HighlightRange> matchRanges(const QString& text, const QString& query)
{
    const QString needle = query.trimmed();
    if (needle.isEmpty() || text.isEmpty()) {
        return {};
    }
    const QString needleKey = caselessKey(needle);
    if (isAscii(text)) {
        // An ASCII text folds to ASCII, so a needle that does not cannot occur.
        return isAscii(needleKey) ? asciiMatches(text, needleKey) : QList<HighlightRange>{};
    }
    return generalMatches(text, needleKey);
}

} // namespace ClipboardTextHighlighter
