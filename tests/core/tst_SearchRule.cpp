// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomText.h"
#include "core/SearchRule.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Makes a QString from a char16_t literal. It reads up to the terminating zero, so a text with
// U+0000 inside would be cut short.
QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Searching takes two steps: normalizedQuery() trims, lower-cases and composes what was typed, and
// matches() looks for the result in a content, which it folds itself but does not trim. The tables
// fix single cases of each step. The last test compares matches() and folded() with a plain
// reference on random texts.
class TestSearchRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizedQuery_data();
    void normalizedQuery();
    void matches_data();
    void matches();
    void agreesWithTheRuleOnMixedScripts();
};

void TestSearchRule::normalizedQuery_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trimmed and lower-cased") << " \tHello World\n"
                                             << "hello world";
    // U+3000, the ideographic space, and U+2028, the line separator, count as blanks like ASCII
    // ones.
    QTest::newRow("unicode blanks trimmed") << u16(u"\u3000Abc\u2028") << "abc";
    // Blanks alone give an empty query, which matches every content.
    QTest::newRow("only blanks") << " \r\n "
                                 << "";
    // No single character exists for i with U+0307, so composing leaves the two as they are.
    QTest::newRow("dotted capital I lower-cases to two characters") << u16(u"İ") << u16(u"i\u0307");
    QTest::newRow("decomposed accent composes") << u16(u"CAFE\u0301") << u16(u"café");
}

void TestSearchRule::normalizedQuery()
{
    QFETCH(QString, searchText);
    QFETCH(QString, expected);

    QCOMPARE(SearchRule::normalizedQuery(searchText), expected);
}

void TestSearchRule::matches_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty search matches everything") << "anything"
                                                     << "  " << true;
    QTest::newRow("empty search matches empty content") << ""
                                                        << "" << true;
    QTest::newRow("case ignored") << "Hello World"
                                  << "WORLD" << true;
    QTest::newRow("search text is trimmed") << "Hello World"
                                            << "\n world  " << true;
    // Only outer blanks are trimmed. Dropping the inner one would turn the query into "ow", which
    // this content does contain.
    QTest::newRow("inner space is part of the search") << "HelloWorld"
                                                       << "o w" << false;
    QTest::newRow("inner space found") << "Hello World"
                                       << "o w" << true;
    QTest::newRow("not contained") << "Hello"
                                   << "help" << false;
    QTest::newRow("longer than the content") << "ab"
                                             << "abc" << false;
    QTest::newRow("accent matters") << u16(u"café") << "cafe" << false;
    QTest::newRow("accented letters in any case") << u16(u"ÀÉÎ ÕÜ") << u16(u"àéî õü") << true;
    // Both sides are composed, so an accent matches whether it was typed as one character or as a
    // letter and a mark.
    QTest::newRow("decomposed content, precomposed search")
        << u16(u"CAFE\u0301") << u16(u"café") << true;
    QTest::newRow("precomposed content, decomposed search")
        << u16(u"café") << u16(u"cafe\u0301") << true;
    // Compared without composing, the content would begin with the four letters "cafe" and match.
    // Composed, its last letter is é.
    QTest::newRow("decomposed accent is not a plain letter")
        << u16(u"cafe\u0301") << "cafe" << false;
    QTest::newRow("lower-casing does not fold sharp s") << u16(u"Straße") << "strasse" << false;
    QTest::newRow("Cyrillic") << u16(u"ПРИВЕТ мир") << u16(u"привет") << true;
    QTest::newRow("Japanese") << u16(u"東京タワー") << u16(u"京タ") << true;
    QTest::newRow("curly quotes and dashes")
        << u16(u"“Quoted” — text…") << u16(u"quoted” —") << true;
    QTest::newRow("emoji in the content") << u16(u"ok 👍 DONE") << "done" << true;
    QTest::newRow("emoji searched") << u16(u"ok 👍 done") << u16(u"👍 d") << true;
    // These letters take two UTF-16 units each, so they must be lower-cased as whole code points,
    // not unit by unit.
    QTest::newRow("letters beyond the BMP lower-case too") << u16(u"𐐀𐐁") << u16(u"𐐨𐐩") << true;
    // A character outside ASCII can lower-case to an ASCII letter, so an ASCII query alone does
    // not allow skipping the full folding.
    QTest::newRow("Kelvin sign lower-cases to k") << u16(u"100\u212A") << "100k" << true;
    QTest::newRow("dotted capital I") << u16(u"İstanbul") << u16(u"İST") << true;
    // The content folds to i, U+0307, s and so on; the mark between i and s keeps the plain word
    // from matching.
    QTest::newRow("dotted capital I is not plain i") << u16(u"İstanbul") << "istanbul" << false;
}

void TestSearchRule::matches()
{
    QFETCH(QString, content);
    QFETCH(QString, searchText);
    QFETCH(bool, expected);

    // matches() takes a query that is already normalized; passing "WORLD" as typed would find
    // nothing in lower-cased content.
    QCOMPARE(SearchRule::matches(content, SearchRule::normalizedQuery(searchText)), expected);
}

// The quick path, and the folded form kept for searching, must give what the
// rule says, lower-casing and composing the whole content, for texts that mix what it handles and
// what it leaves to the full path.
void TestSearchRule::agreesWithTheRuleOnMixedScripts()
{
    // Chosen for what folding does to neighbours: U+1100 and U+1161 compose to 가, U+11099 and
    // U+110BA compose beyond the BMP, a letter e or a takes up a following U+0301, U+2000 is
    // replaced by another space, and U+1D15E comes apart and is not put together again.
    const QStringList alphabet = {"a",
                                  "B",
                                  "c",
                                  " ",
                                  u16(u"é"),
                                  u16(u"É"),
                                  u16(u"\u0301"),
                                  u16(u"ß"),
                                  u16(u"İ"),
                                  u16(u"\u212A"),
                                  u16(u"Ж"),
                                  u16(u"ж"),
                                  u16(u"京"),
                                  u16(u"👍"),
                                  u16(u"“"),
                                  u16(u"\u2000"),
                                  u16(u"\u1100"),
                                  u16(u"\u1161"),
                                  u16(u"가"),
                                  u16(u"Σ"),
                                  "k",
                                  "e",
                                  u16(u"\u0345"),
                                  u16(u"\uFFFF"),
                                  u16(u"𐐀"),
                                  u16(u"𐐨"),
                                  u16(u"\U0001D15E"),
                                  u16(u"\U000110BA"),
                                  u16(u"\U00011099")};
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(20240305);

    for (int round = 0; round < 5000; ++round) {
        const QString content = randomText(random, alphabet, 12);
        // The reference: lower-case first, then compose, always over the whole content.
        const QString lowered = content.toLower().normalized(QString::NormalizationForm_C);
        // Half the queries are taken from the content, so that matches occur.
        QString query = SearchRule::normalizedQuery(randomText(random, alphabet, 3));
        // An empty content has nothing to cut from, so it keeps the random query.
        if (round % 2 == 0 && !lowered.isEmpty()) {
            const qsizetype from = random.bounded(lowered.size());
            // With 8 units and from at 3, bounded(5) gives 0 to 4, so the length is 1 to 5: never
            // empty and never past the end. The cut goes by UTF-16 units and may split a surrogate
            // pair or start at a combining mark; matches() must still agree with plain contains().
            query = lowered.mid(from, random.bounded(lowered.size() - from) + 1);
        }
        QCOMPARE(SearchRule::matches(content, query), lowered.contains(query));
        // The kept form has to equal the reference unit for unit, not just give the same matches.
        QCOMPARE(SearchRule::folded(content), lowered);
    }
}

QTEST_GUILESS_MAIN(TestSearchRule)
#include "tst_SearchRule.moc"
