// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomText.h"
#include "core/ClipboardTextHighlighter.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

// "start+length" of each range, space-separated: short to write in a table and
// readable when a comparison fails.
QString describe(const QList<HighlightRange>& ranges)
{
    // An empty list joins to an empty string, which is what the table rows without a match expect.
    QStringList parts;
    for (const HighlightRange& range : ranges) {
        parts.append(QStringLiteral("%1+%2").arg(range.start).arg(range.length));
    }
    return parts.join(u' ');
}

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Checks which parts of a text are highlighted for a query, first against a table of exact ranges
// and then against rules that must hold for random texts. Both use describe() to turn ranges into
// short strings. Positions and lengths count UTF-16 units of the original text, even where the
// comparison works on folded or normalized forms of it.
class TestClipboardTextHighlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchRanges_data();
    void matchRanges();
    void rangesAreWholeCharactersThatMatchTheQuery();
};

void TestClipboardTextHighlighter::matchRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank query") << "hello world"
                                 << " \n\t "
                                 << "";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "";
    // Matches do not overlap: after 0+2 the search goes on at 2. In the three-letter row below,
    // only one letter is left there.
    QTest::newRow("aa in aaaa: two pairs") << "aaaa"
                                           << "aa"
                                           << "0+2 2+2";
    QTest::newRow("aa in aaa: the first pair only") << "aaa"
                                                    << "aa"
                                                    << "0+2";
    QTest::newRow("lower-case query, any case in text") << "hello HELLO HeLlO"
                                                        << "hello"
                                                        << "0+5 6+5 12+5";
    QTest::newRow("upper-case query") << "say hello"
                                      << "HELLO"
                                      << "4+5";
    // The accented word takes units 0 to 3 and the space unit 4, so the plain word starts at 5.
    QTest::newRow("query without accent skips the accented word") << u16(u"café cafe") << "cafe"
                                                                  << "5+4";
    QTest::newRow("accented query, other case") << u16(u"CAFÉ") << u16(u"café") << "0+4";
    QTest::newRow("spaces around the query are dropped") << "Say HELLO"
                                                         << "  hello \n"
                                                         << "4+5";
    QTest::newRow("spaces inside the query are kept") << "a b ab"
                                                      << "a b"
                                                      << "0+3";
    QTest::newRow("query longer than the text") << "abc"
                                                << "abcd"
                                                << "";
    QTest::newRow("match across a line break") << "first\nsecond"
                                               << "t\ns"
                                               << "4+3";
    // CR LF counts as one character, so the query matches the first part, four units long, but not
    // the later one with a bare LF.
    QTest::newRow("CR LF inside the query") << "a\r\nb a\nb"
                                            << "A\r\nB"
                                            << "0+4";
    // The accent is a unit of its own here, so the range is 5 long although the query has 4 units.
    QTest::newRow("decomposed text, precomposed query")
        << u16(u"cafe\u0301 ok") << u16(u"café") << "0+5";
    QTest::newRow("precomposed text, decomposed query")
        << u16(u"café") << u16(u"cafe\u0301") << "0+4";
    // Ending after the plain e would split the letter from its accent. The first word with its
    // mark takes 5 units and the space one, so the match starts at 6.
    QTest::newRow("combining mark after the match end keeps it out")
        << u16(u"cafe\u0301 cafe") << "cafe"
        << "6+4";
    QTest::newRow("combining mark alone never matches inside a letter")
        << u16(u"cafe\u0301") << u16(u"\u0301") << "";
    // Canonical ordering sorts the two marks the same way on both sides, so the order in which
    // they were typed does not matter.
    QTest::newRow("two marks in either order are equivalent")
        << u16(u"q\u0323\u0307") << u16(u"Q\u0307\u0323") << "0+3";
    // The query has 7 letters, but the range is measured in the text, where the sharp s is a
    // single unit: 6 in all.
    QTest::newRow("sharp s folds to ss") << u16(u"Straße") << "STRASSE"
                                         << "0+6";
    QTest::newRow("ss query matches sharp s") << u16(u"große") << "SS"
                                              << "3+1";
    // The ligature folds to two letters, and one f would cover only half of it. The two separate
    // letters at 2 and 3 still match.
    QTest::newRow("half of a folded ligature is not a match") << u16(u"\uFB00 ff") << "f"
                                                              << "2+1 3+1";
    QTest::newRow("final sigma folds like sigma") << u16(u"ΟΔΟΣ") << u16(u"οδος") << "0+4";
    QTest::newRow("dotless i is its own letter") << u16(u"ıi") << "i"
                                                 << "1+1";
    QTest::newRow("Kelvin sign is k") << u16(u"100\u212A") << "k"
                                      << "3+1";
    // The three jamo compose to the first syllable, which is one unit in the text.
    QTest::newRow("Hangul syllable and its jamo")
        << u16(u"한국") << u16(u"\u1112\u1161\u11AB") << "0+1";
    // Thumb and skin tone are two units each and form one character, hence a length of 4. The next
    // row's query covers only part of that character.
    QTest::newRow("emoji with skin tone") << u16(u"I 👍🏽 it") << u16(u"👍🏽") << "2+4";
    QTest::newRow("emoji without its skin tone") << u16(u"I 👍🏽 it") << u16(u"👍") << "";
    // Regional indicators pair up from the left, so this query would take the second half of one
    // flag and the first half of the next.
    QTest::newRow("flags are not split") << u16(u"🇺🇸🇫🇷") << u16(u"🇸🇫") << "";
    QTest::newRow("second flag") << u16(u"🇺🇸🇫🇷") << u16(u"🇫🇷") << "4+4";
    // Zero-width joiners make the family a single character, so one member is only a part of it.
    QTest::newRow("one member of a family emoji") << u16(u"👨‍👩‍👧") << u16(u"👨") << "";
    // Each emoji takes two units: the first match starts at 2 and ends at 5, the second emoji
    // fills 5 and 6, and the next match starts at 7.
    QTest::newRow("positions count UTF-16 units after astral characters")
        << u16(u"😀abc😀ABC") << "abc"
        << "2+3 7+3";
}

void TestClipboardTextHighlighter::matchRanges()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    QCOMPARE(describe(ClipboardTextHighlighter::matchRanges(text, query)), expected);
}

// Random texts from an alphabet that mixes ASCII, accents in both spellings,
// case expansions and emoji: every range must cover whole characters, follow
// the one before it, and itself match the query exactly once.
void TestClipboardTextHighlighter::rangesAreWholeCharactersThatMatchTheQuery()
{
    // Several entries join with their neighbours: a lone accent, CR before LF, a skin tone after
    // the thumb, or two regional indicators forming a flag. Random order thus yields character
    // boundaries that the separate pieces do not show.
    const QStringList alphabet = {"a",       "A",
                                  "b",       "s",
                                  "S",       u16(u"ß"),
                                  u16(u"é"), u16(u"e\u0301"),
                                  "e",       u16(u"\u0301"),
                                  "\r",      "\n",
                                  " ",       u16(u"İ"),
                                  u16(u"ﬀ"), "f",
                                  u16(u"👍"), u16(u"🏽"),
                                  u16(u"🇫"), u16(u"🇷"),
                                  u16(u"Σ"), u16(u"ς"),
                                  u16(u"σ")};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20240305);

    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, alphabet, 24);
        // Queries get a far smaller size than texts, which makes matches likelier. A round without
        // ranges checks nothing further.
        const QString query = randomText(random, alphabet, 3);
        const QList<HighlightRange> ranges = ClipboardTextHighlighter::matchRanges(text, query);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        qsizetype previousEnd = 0;
        for (const HighlightRange& range : ranges) {
            const QString context = QStringLiteral("text %1 query %2 ranges %3")
                                        .arg(text.toUcs4().size())
                                        .arg(query, describe(ranges));
            // Equality is allowed, since two matches may touch, as 0+2 and 2+2 do in the table.
            QVERIFY2(range.length > 0 && range.start >= previousEnd, qPrintable(context));
            // Checked before the text is cut out below, because mid() would silently shorten a
            // range that runs past the end.
            QVERIFY2(range.start + range.length <= text.size(), qPrintable(context));
            characters.setPosition(range.start);
            QVERIFY2(characters.isAtBoundary(), qPrintable(context));
            characters.setPosition(range.start + range.length);
            QVERIFY2(characters.isAtBoundary(), qPrintable(context));
            const QString matched = text.mid(range.start, range.length);
            // Searching the matched piece alone must give one range over all of it. A sharp s
            // found by "ss", for example, has to give 0+1 again.
            QCOMPARE(describe(ClipboardTextHighlighter::matchRanges(matched, query)),
                     QStringLiteral("0+%1").arg(range.length));
            previousEnd = range.start + range.length;
        }
    }
}

QTEST_GUILESS_MAIN(TestClipboardTextHighlighter)
#include "tst_ClipboardTextHighlighter.moc"
