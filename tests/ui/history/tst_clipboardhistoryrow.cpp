// SPDX-License-Identifier: GPL-3.0-or-later
#include "../common/ImageItems.h"
#include "core/ClipboardItem.h"
#include "ui/common/Colors.h"
#include "ui/common/ThumbnailCache.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/PreviewText.h"

#include <QPainter>
#include <QTest>

namespace {

using Part = ClipboardHistoryRow::Part;

// All rows in these tests are laid out at this one width, in logical pixels, so heights and
// wrapping can be compared between rows.
constexpr int rowWidth = 800;

// Fixes the font size and the colours so that only the preview limit and the query vary. The
// colour scheme is left at its default, which the masked-colour check further down expects to be
// the light one.
HistoryRowStyle style(int previewLines = 3, const QString& query = {})
{
    HistoryRowStyle style;
    style.query = query;
    style.previewLines = previewLines;
    style.fontSize = 14;
    style.accentColor = QColor(10, 132, 255);
    style.accentForegroundColor = Qt::white;
    style.textColor = Qt::black;
    return style;
}

ClipboardItem item(const QString& content, bool isSensitive = false)
{
    ClipboardItem result = ClipboardItem::create(content, 1709733600.0);
    result.isSensitive = isSensitive;
    return result;
}

// Leaves hoverLevel at its default; the background test sets it afterwards where a hover animation
// is under way.
HistoryRowState state(bool isSelected, bool isHovered, bool didCopy)
{
    HistoryRowState result;
    result.isSelected = isSelected;
    result.isHovered = isHovered;
    result.didCopy = didCopy;
    return result;
}

using Ranges = QList<QPair<int, int>>;

// Reduces the ranges to start and length so that a data table can state them; the character
// formats are checked separately.
Ranges rangesOf(const QList<QTextLayout::FormatRange>& formats)
{
    Ranges ranges;
    for (const QTextLayout::FormatRange& format : formats) {
        ranges.append({format.start, format.length});
    }
    return ranges;
}

} // namespace

// The rows are built directly from an item, a style, a state and a width, without a list view.
// Each data-driven test has a _data slot that Qt Test runs first to fill the table its QFETCH
// lines read.
class TestClipboardHistoryRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewIsCutBeforeLayout_data();
    void previewIsCutBeforeLayout();
    void linesAreLimitedWithAnEllipsis_data();
    void linesAreLimitedWithAnEllipsis();
    void aHugeItemIsLaidOutLikeAShortOne();
    void matchesAreHighlightedExceptInSensitiveItems_data();
    void matchesAreHighlightedExceptInSensitiveItems();
    void backgroundFollowsSelectionBeforeHover_data();
    void backgroundFollowsSelectionBeforeHover();
    void partsDependOnSelectionMode();
    void picturesShowTheirThumbnailUnlessSensitive_data();
    void picturesShowTheirThumbnailUnlessSensitive();
    void everyPictureRowHasTheSameHeight();
};

void TestClipboardHistoryRow::previewIsCutBeforeLayout_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("maxLineLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isCut");

    QTest::newRow("one short line") << "abc" << 3 << 2000 << "abc" << false;
    QTest::newRow("fewer lines than allowed") << "a\nb" << 3 << 2000 << "a\nb" << false;
    QTest::newRow("exactly the allowed lines") << "a\nb\nc" << 3 << 2000 << "a\nb\nc" << false;
    QTest::newRow("lines beyond the limit") << "a\nb\nc\nd" << 3 << 2000 << "a\nb\nc" << true;
    // If CR and LF counted as two breaks, the limit of two lines would be used up by "a" and an
    // empty line. The break itself stays in the text as it was.
    QTest::newRow("CR LF is one break") << "a\r\nb\r\nc" << 2 << 2000 << "a\r\nb" << true;
    QTest::newRow("CR alone is a break") << "a\rb\rc" << 2 << 2000 << "a\rb" << true;
    QTest::newRow("a long line is cut") << "abcdef" << 1 << 4 << "abcd" << true;
    // Three lines are allowed, yet "xy" is dropped: once a line is cut at 4 characters, nothing
    // after it is shown.
    QTest::newRow("a cut line ends the preview") << "abcdef\nxy" << 3 << 4 << "abcd" << true;
    // The length limit is inclusive: 4 characters fit a limit of 4, so the next line still
    // follows.
    QTest::newRow("a line exactly as long as allowed")
        << "abcd\nxy" << 3 << 4 << "abcd\nxy" << false;
    // The emoji takes two UTF-16 units, at positions 2 and 3. A cut at 3 would leave half of it,
    // so the text ends before it, at length 2.
    QTest::newRow("a surrogate pair is never split")
        << QStringLiteral("ab\U0001F600cd") << 1 << 3 << "ab" << true;
    // The empty line after the last break is not content. It neither counts against the limit of
    // one line nor sets isCut.
    QTest::newRow("a trailing break cuts nothing") << "a\n" << 1 << 2000 << "a" << false;
}

void TestClipboardHistoryRow::previewIsCutBeforeLayout()
{
    QFETCH(QString, content);
    QFETCH(int, maxLines);
    QFETCH(int, maxLineLength);
    QFETCH(QString, text);
    QFETCH(bool, isCut);

    const PreviewText preview = PreviewText::cut(content, maxLines, maxLineLength);

    QCOMPARE(preview.text, text);
    QCOMPARE(preview.isCut, isCut);
}

void TestClipboardHistoryRow::linesAreLimitedWithAnEllipsis_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("isSensitive");
    QTest::addColumn<int>("previewLines");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("isElided");

    QTest::newRow("short text") << "hello" << false << 3 << 1 << false;
    QTest::newRow("first line of several") << "first\nsecond" << false << 1 << 1 << true;
    QTest::newRow("all lines fit") << "first\nsecond" << false << 3 << 2 << false;
    // There is no line break in these 2000 characters, so the limit has to count the lines made by
    // wrapping as well as those in the text.
    QTest::newRow("wrapped lines count")
        << QString("word ").repeated(400) << false << 3 << 3 << true;
    // The mask has two lines, as the next entry shows with its count of 2. A limit of one
    // therefore elides the mask itself, whatever the length of the content.
    QTest::newRow("sensitive, one line: the bullets only") << "secret" << true << 1 << 1 << true;
    QTest::newRow("sensitive, three lines") << "secret" << true << 3 << 2 << false;
}

void TestClipboardHistoryRow::linesAreLimitedWithAnEllipsis()
{
    QFETCH(QString, content);
    QFETCH(bool, isSensitive);
    QFETCH(int, previewLines);
    QFETCH(int, lineCount);
    QFETCH(bool, isElided);

    const ClipboardHistoryRow row(item(content, isSensitive), style(previewLines), {}, rowWidth);

    QCOMPARE(row.lineCount(), lineCount);
    QCOMPARE(row.isElided(), isElided);
    if (isSensitive) {
        QCOMPARE(row.shownText(), ClipboardHistoryRow::maskedText());
        // Guards the mask text too: it must not happen to contain the hidden content.
        QVERIFY(!row.shownText().contains(content));
        QCOMPARE(row.previewColor(), Colors::secondaryLabel(ColorScheme::light));
    } else {
        QCOMPARE(row.previewColor(), QColor(Qt::black));
    }
}

// No time is measured. The bound on the shown text is what shows that layout receives a short
// piece of the content and not all of it.
void TestClipboardHistoryRow::aHugeItemIsLaidOutLikeAShortOne()
{
    // 5,000,000 characters on a single line, so the limit on line length has to stop it.
    const QString huge = QString(QStringLiteral("0123456789")).repeated(500'000);
    // 1,000,000 short lines, so here it is the limit on the number of lines that stops it.
    const QString manyLines = QStringLiteral("line\n").repeated(1'000'000);

    const ClipboardHistoryRow hugeRow(item(huge), style(3), {}, rowWidth);
    const ClipboardHistoryRow linesRow(item(manyLines), style(3), {}, rowWidth);
    const ClipboardHistoryRow shortRow(item(QStringLiteral("a\nb\nc")), style(3), {}, rowWidth);

    QVERIFY(hugeRow.shownText().size() <= PreviewText::defaultMaxLineLength);
    QCOMPARE(linesRow.shownText(), QStringLiteral("line\nline\nline"));
    QVERIFY(hugeRow.isElided());
    QVERIFY(linesRow.isElided());
    // The one huge line wraps until it fills the three preview lines, which gives it the height of
    // a text with three lines of its own.
    QCOMPARE(hugeRow.height(), shortRow.height());
    QCOMPARE(linesRow.height(), shortRow.height());
}

void TestClipboardHistoryRow::matchesAreHighlightedExceptInSensitiveItems_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("isSensitive");
    QTest::addColumn<Ranges>("ranges");

    // Matches start at 0, 4 and 7. The second begins inside a word and in capitals, so neither
    // word boundaries nor letter case matter.
    QTest::newRow("every match, any case") << "ab xAB ab"
                                           << "ab" << false << Ranges{{0, 2}, {4, 2}, {7, 2}};
    // Untrimmed, " two " would find nothing, because the content has no blank after "two".
    QTest::newRow("the query as typed, trimmed") << "one two"
                                                 << " two " << false << Ranges{{4, 3}};
    // The break counts as one position in the range: "o" at 2, the break at 3 and "b" at 4 give a
    // length of 3.
    QTest::newRow("across a line break") << "foo\nbar"
                                         << "o\nb" << false << Ranges{{2, 3}};
    QTest::newRow("blank query") << "ab"
                                 << "  " << false << Ranges{};
    // A highlight would reveal that the hidden content matches the query, so a sensitive item gets
    // none.
    QTest::newRow("sensitive item") << "ab"
                                    << "ab" << true << Ranges{};
    QTest::newRow("sensitive item, query in the mask") << "x"
                                                       << "hidden" << true << Ranges{};
    // The match sits on the fourth line and the style shows three. Ranges refer to the shown text,
    // so a match outside it must not produce one.
    QTest::newRow("beyond the preview") << "a\nb\nc\nneedle"
                                        << "needle" << false << Ranges{};
}

void TestClipboardHistoryRow::matchesAreHighlightedExceptInSensitiveItems()
{
    QFETCH(QString, content);
    QFETCH(QString, query);
    QFETCH(bool, isSensitive);
    QFETCH(Ranges, ranges);

    const ClipboardHistoryRow row(item(content, isSensitive), style(3, query), {}, rowWidth);

    QCOMPARE(rangesOf(row.highlights()), ranges);
    for (const QTextLayout::FormatRange& range : row.highlights()) {
        QCOMPARE(range.format.foreground().color(), QColor(Qt::black));
        // QCOMPARE compares floats with a small tolerance, which absorbs the rounding of the alpha
        // value that QColor stores.
        QCOMPARE(range.format.background().color().alphaF(), 0.85f);
        QCOMPARE(range.format.fontWeight(), int(QFont::Bold));
    }
}

void TestClipboardHistoryRow::backgroundFollowsSelectionBeforeHover_data()
{
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isHovered");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::addColumn<std::optional<double>>("hoverLevel");
    QTest::addColumn<double>("opacity");

    // An empty hover level means that no animation is running, so isHovered alone decides.
    const std::optional<double> atRest;
    QTest::newRow("plain") << false << false << ColorScheme::light << atRest << 0.0;
    QTest::newRow("hovered, light") << false << true << ColorScheme::light << atRest << 0.10;
    QTest::newRow("hovered, dark") << false << true << ColorScheme::dark << atRest << 0.18;
    // The level scales the full hover opacity of the scheme: 0.5 of 0.18 is 0.09.
    QTest::newRow("hover halfway in")
        << false << true << ColorScheme::dark << std::optional(0.5) << 0.09;
    // The level wins over isHovered: the pointer has left, but half of the light opacity, 0.5 of
    // 0.10, is still painted.
    QTest::newRow("hover fading out")
        << false << false << ColorScheme::light << std::optional(0.5) << 0.05;
    QTest::newRow("selected, light") << true << false << ColorScheme::light << atRest << 0.14;
    // Selection replaces the hover colour and does not add to it, so the hover level of 0.5 has no
    // effect on 0.24.
    QTest::newRow("selected and hovered, dark")
        << true << true << ColorScheme::dark << std::optional(0.5) << 0.24;
}

void TestClipboardHistoryRow::backgroundFollowsSelectionBeforeHover()
{
    QFETCH(bool, isSelected);
    QFETCH(bool, isHovered);
    QFETCH(ColorScheme, scheme);
    QFETCH(std::optional<double>, hoverLevel);
    QFETCH(double, opacity);
    HistoryRowStyle rowStyle = style();
    rowStyle.colorScheme = scheme;
    HistoryRowState rowState = state(isSelected, isHovered, false);
    rowState.hoverLevel = hoverLevel;

    const ClipboardHistoryRow row(item(QStringLiteral("x")), rowStyle, rowState, rowWidth);

    QVERIFY(qAbs(row.background().alphaF() - opacity) < 0.01);
    // At zero opacity the colour cannot be seen, so its value is left open. rgb() leaves the alpha
    // out of the comparison.
    if (opacity > 0) {
        QCOMPARE(row.background().rgb(), rowStyle.accentColor.rgb());
    }
}

void TestClipboardHistoryRow::partsDependOnSelectionMode()
{
    HistoryRowStyle selecting = style();
    selecting.isSelectionMode = true;
    const ClipboardItem shown = item(QStringLiteral("text"));
    const ClipboardHistoryRow normal(shown, style(), {}, rowWidth);
    const ClipboardHistoryRow copied(shown, style(), state(false, false, true), rowWidth);
    const ClipboardHistoryRow inSelection(shown, selecting, {}, rowWidth);
    // One cell serves all three rows, so a point found in one row can be tested in another.
    const QRect cell(0, 0, rowWidth, normal.height());

    const QRect copyButton = normal.rectOf(cell, Part::copyButton);
    QVERIFY(!copyButton.isEmpty());
    QVERIFY(copyButton.height() >= ClipboardHistoryRow::copyButtonMinimumHeight);
    QCOMPARE(normal.partAt(cell, copyButton.center()), Part::copyButton);
    QVERIFY(normal.rectOf(cell, Part::checkBox).isEmpty());
    // The padding around the row belongs to the list, not to the row.
    QCOMPARE(normal.partAt(cell, QPoint(cell.center().x(), cell.top() + 2)), Part::outside);
    // Two pixels in from the corner of the row's own rectangle is inside it, in contrast to the
    // padding checked above.
    QCOMPARE(normal.partAt(cell, normal.rectOf(cell, Part::row).topLeft() + QPoint(2, 2)),
             Part::row);
    // The confirmation never reflows the row.
    QCOMPARE(copied.height(), normal.height());

    const QRect checkBox = inSelection.rectOf(cell, Part::checkBox);
    QCOMPARE(checkBox.size(),
             QSize(ClipboardHistoryRow::checkBoxSize, ClipboardHistoryRow::checkBoxSize));
    QCOMPARE(inSelection.partAt(cell, checkBox.center()), Part::checkBox);
    QVERIFY(inSelection.rectOf(cell, Part::copyButton).isEmpty());
    // The place of the copy button belongs to the row in selection mode, so no dead spot is left
    // there.
    QCOMPARE(inSelection.partAt(cell, copyButton.center()), Part::row);
}

void TestClipboardHistoryRow::picturesShowTheirThumbnailUnlessSensitive_data()
{
    QTest::addColumn<bool>("isSensitive");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<int>("decoded");

    QTest::newRow("picture") << false << "Image 1920 \u00d7 1080 (PNG)" << 1;
    // A count of 0 means that a sensitive picture is not even decoded, as opposed to being decoded
    // and then covered.
    QTest::newRow("sensitive picture") << true << ClipboardHistoryRow::maskedText() << 0;
}

void TestClipboardHistoryRow::picturesShowTheirThumbnailUnlessSensitive()
{
    QFETCH(bool, isSensitive);
    QFETCH(QString, shownText);
    QFETCH(int, decoded);
    // Has to be the colour that ImageItems gives the picture, since the pixel search below looks
    // for exactly this value.
    const QColor pictureColor(40, 120, 200);
    // The cache is shared by the whole process. Without clearing it, thumbnails from other tests
    // would be counted below.
    ThumbnailCache::shared().clear();
    const ClipboardItem picture = ImageItems::item(QSize(1920, 1080), 10, isSensitive);
    const ClipboardHistoryRow row(picture, style(), {}, rowWidth);
    QCOMPARE(row.shownText(), shownText);
    QCOMPARE(row.showsThumbnail(), !isSensitive);

    // At twice the scale, as a sharp thumbnail needs.
    QImage canvas(QSize(rowWidth, row.height()) * 2, QImage::Format_ARGB32);
    // Has to be set before the painter starts. The painter then works in logical pixels, so a row
    // 800 wide covers the 1600 pixels of the canvas.
    canvas.setDevicePixelRatio(2.0);
    canvas.fill(Qt::white);
    {
        // The scope ends the painter before the pixels are read.
        QPainter painter(&canvas);
        row.paint(painter, QRect(0, 0, rowWidth, row.height()));
    }
    QCOMPARE(ThumbnailCache::shared().count(), decoded);
    bool showsPicture = false;
    for (int y = 0; y < canvas.height() && !showsPicture; ++y) {
        for (int x = 0; x < canvas.width() && !showsPicture; ++x) {
            // One exact match is enough. Pixels blended with the background at an edge or a
            // rounded corner differ and are passed over.
            showsPicture = canvas.pixelColor(x, y) == pictureColor;
        }
    }
    QCOMPARE(showsPicture, !isSensitive);
}

// The three pictures are wider than the thumbnail area, taller than it, and tiny, so the height
// must come from the fixed area and not from the picture.
void TestClipboardHistoryRow::everyPictureRowHasTheSameHeight()
{
    const ClipboardHistoryRow wide(ImageItems::item(QSize(3840, 1080)), style(), {}, rowWidth);
    const ClipboardHistoryRow tall(ImageItems::item(QSize(300, 2000)), style(), {}, rowWidth);
    const ClipboardHistoryRow tiny(ImageItems::item(QSize(16, 16)), style(), {}, rowWidth);
    const ClipboardHistoryRow text(item(QStringLiteral("one line")), style(), {}, rowWidth);
    QCOMPARE(tall.height(), wide.height());
    QCOMPARE(tiny.height(), wide.height());
    QVERIFY(wide.height() > text.height());
    // A text row is already at least as tall as its copy button, so a thumbnail can add no more
    // than the difference between the two heights.
    QVERIFY(wide.height() - text.height() <= ClipboardHistoryRow::thumbnailSize.height() -
                                                 ClipboardHistoryRow::copyButtonMinimumHeight);
}

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestClipboardHistoryRow)
#include "tst_clipboardhistoryrow.moc"
