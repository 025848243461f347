// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/HighlightFormatter.h"

#include <QtTest>

namespace {

// Each range as start+length.
QStringList spans(const QList<QTextLayout::FormatRange>& ranges)
{
    QStringList result;
    for (const QTextLayout::FormatRange& range : ranges) {
        result << QStringLiteral("%1+%2").arg(range.start).arg(range.length);
    }
    return result;
}

} // namespace

// Checks the ranges in two halves: first where they lie, written as short strings, then how they
// look in each colour scheme.
class TestHighlightFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyMatchBecomesARange_data();
    void everyMatchBecomesARange();
    void matchesAreYellowBlackAndBold_data();
    void matchesAreYellowBlackAndBold();
};

void TestHighlightFormatter::everyMatchBecomesARange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // The words are five letters long with a space between them, so they start at 0, 6 and 12.
    QTest::newRow("every occurrence, any case") << "Token token TOKEN"
                                                << "token" << QStringList{"0+5", "6+5", "12+5"};
    // Only "key" is searched for, and it starts at position 2; the blanks and the newline around
    // it do not count.
    QTest::newRow("query trimmed") << "a key here"
                                   << "  key\n"
                                   << QStringList{"2+3"};
    // Once trimmed nothing is left, which must give no ranges rather than a match at every
    // position.
    QTest::newRow("blank query") << "anything"
                                 << " \n " << QStringList();
    QTest::newRow("no match") << "anything"
                              << "else" << QStringList();
    // Positions are UTF-16 units of the text, as QTextLayout counts them.
    QTest::newRow("after an emoji")
        << QStringLiteral("\U0001F600 cat") << "cat" << QStringList{"3+3"};
}

void TestHighlightFormatter::everyMatchBecomesARange()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);

    // Only positions are compared here, so one scheme is enough.
    QCOMPARE(spans(HighlightFormatter::formatRanges(text, query, ColorScheme::light)), expected);
}

void TestHighlightFormatter::matchesAreYellowBlackAndBold_data()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("light") << ColorScheme::light;
    QTest::newRow("dark") << ColorScheme::dark;
}

void TestHighlightFormatter::matchesAreYellowBlackAndBold()
{
    QFETCH(ColorScheme, scheme);

    const QList<QTextLayout::FormatRange> ranges =
        HighlightFormatter::formatRanges(QStringLiteral("find me"), QStringLiteral("me"), scheme);
    // QCOMPARE leaves the function when it fails, so first() below is not reached with an empty
    // list.
    QCOMPARE(ranges.size(), 1);
    const QTextCharFormat& format = ranges.first().format;

    QColor yellow = Colors::toQColor(ThemePalette::systemYellow(scheme));
    // The marker lets a little of what lies beneath show through.
    yellow.setAlphaF(0.85f);
    QCOMPARE(format.background().color(), yellow);
    QCOMPARE(format.foreground().color(), QColor(Qt::black));
    // The text itself must stay fully opaque on that translucent marker.
    QCOMPARE(format.foreground().color().alpha(), 255);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
}

QTEST_MAIN(TestHighlightFormatter)
#include "tst_HighlightFormatter.moc"
