// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverPlacement.h"
#include "ui/menubar/PreviewPanelLayout.h"

#include <QTest>

using PreviewPanelLayout::Card;

namespace {

// Checks how the preview card is sized, how its text is masked or cut, and where the panel and the
// popover are placed. The code under test is called with plain values (items, sizes, rectangles),
// so no window or screen is needed and the expected pixels are exact. Each data method fills the
// table for the test of the same name, while the small helpers build the long or many-lined texts
// that the sizes depend on.
ClipboardItem item(const QString& content, bool isSensitive = false)
{
    ClipboardItem result = ClipboardItem::create(content, 0);
    result.isSensitive = isSensitive;
    return result;
}

// The separator stands only between the pieces: 11 lines are l0 to l10 with 10 separators and no
// trailing one, which matters because a line feed by itself makes the card scroll.
QString lines(int count, const QString& separator)
{
    QStringList pieces;
    for (int i = 0; i < count; ++i) {
        pieces.append(QStringLiteral("l%1").arg(i));
    }
    return pieces.join(separator);
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

} // namespace

class TestPreviewPanelLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardSize_data();
    void cardSize();
    void sensitiveItemShowsMaskedTextOnTwoLines();
    void veryLongTextIsCutForTheCard_data();
    void veryLongTextIsCutForTheCard();
    void panelAddsShadowMarginOnEverySide();
    void panelPosition_data();
    void panelPosition();
    void popoverPosition_data();
    void popoverPosition();
};

void TestPreviewPanelLayout::cardSize_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("ten characters on one line") << item("0123456789") << QSize(360, 110) << false;
    QTest::newRow("79 characters stay narrow")
        << item(repeated("x", 79)) << QSize(360, 110) << false;
    // The width has two steps, 360 below 80 characters and 500 from 80 on. The height stays at its
    // minimum of 110 in both rows, as one or two lines of text need less than that.
    QTest::newRow("exactly 80 characters widen the card")
        << item(repeated("x", 80)) << QSize(500, 110) << false;
    // Heights above the minimum grow by 20 a line on top of 36: 12 lines give 12 * 20 + 36 = 276,
    // and 13 lines give 296.
    QTest::newRow("12 short lines") << item(lines(12, "\n")) << QSize(360, 276) << true;
    QTest::newRow("11 lines scroll for their line feed")
        << item(lines(11, "\n")) << QSize(360, 256) << true;
    // Same height as the row above, but U+2029 separates lines without being a line feed, so this
    // pins that scrolling depends on the line feed and not on the number of lines.
    QTest::newRow("11 paragraphs without a line feed do not scroll")
        << item(lines(11, QString(QChar(0x2029)))) << QSize(360, 256) << false;
    // Carriage return and line feed each end a piece, so 11 lines become 21 pieces; 21 * 20 + 36 =
    // 456 is then capped at 300.
    QTest::newRow("CR LF leaves an empty piece between its units")
        << item(lines(11, "\r\n")) << QSize(360, 300) << true;
    QTest::newRow("13 lines are just under the cap")
        << item(lines(13, "\n")) << QSize(360, 296) << true;
    QTest::newRow("20 lines are capped at 300") << item(lines(20, "\n")) << QSize(360, 300) << true;
    // This row and the next share the height 136, five lines' worth, but differ in scrolling, so
    // the scroll flag also has a limit on characters that is separate from the size.
    QTest::newRow("280 characters do not scroll")
        << item(repeated("x", 280)) << QSize(500, 136) << false;
    QTest::newRow("300 characters scroll") << item(repeated("x", 300)) << QSize(500, 136) << true;
    // A family emoji is seven UTF-16 units and one user-perceived character.
    const QString family = QStringLiteral(u"\U0001F469\u200D\U0001F469\u200D\U0001F467");
    // 79 families are 632 UTF-16 units, so counting units instead of user-perceived characters
    // would wrongly widen the card to 500.
    QTest::newRow("79 emoji families count as 79 characters")
        << item(repeated(family, 79)) << QSize(360, 110) << false;
    QTest::newRow("80 emoji families count as 80 characters")
        << item(repeated(family, 80)) << QSize(500, 110) << false;
    QTest::newRow("combining accents belong to their letter")
        << item(repeated(QStringLiteral(u"e\u0301"), 79)) << QSize(360, 110) << false;
    QTest::newRow("900 letters with ten accents each count as 900 characters")
        << item(repeated(QStringLiteral("e") + QString(10, QChar(0x0301)), 900)) << QSize(500, 300)
        << true;
    QTest::newRow("five megabytes on one line")
        << item(repeated("abcdefghij", 500'000)) << QSize(500, 300) << true;
    // The hidden content has 3,500 characters and would give a wide, tall card. The expected size
    // is that of the mask, so the card does not reveal the length, and it scrolls because the
    // masked text holds a line feed.
    QTest::newRow("a sensitive item is sized by its masked text")
        << item(repeated("secret ", 500), true) << QSize(360, 110) << true;
}

void TestPreviewPanelLayout::cardSize()
{
    QFETCH(ClipboardItem, item);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    QCOMPARE(PreviewPanelLayout::cardFor(item), (Card{size, scrolls}));
}

void TestPreviewPanelLayout::sensitiveItemShowsMaskedTextOnTwoLines()
{
    // The bullets number 24 whatever the content, here seven characters long, so the mask does not
    // give away its length.
    const QString shown = PreviewPanelLayout::previewText(item("hunter2", true));
    QCOMPARE(shown, QString(24, QChar(0x2022)) + "\nSensitive item hidden");
    QVERIFY(!shown.contains("hunter2"));
    QCOMPARE(PreviewPanelLayout::previewText(item("hunter2")), QStringLiteral("hunter2"));
}

// The limit is 10,000 UTF-16 units. A longer text is cut there, or earlier when the cut would
// split a user-perceived character, and then gets a line with an ellipsis.
void TestPreviewPanelLayout::veryLongTextIsCutForTheCard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString ellipsisLine = QStringLiteral(u"\n\u2026");
    const QString family = QStringLiteral(u"\U0001F469\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("short text whole") << "short"
                                      << "short";
    QTest::newRow("exactly the longest shown whole")
        << QString(10'000, 'x') << QString(10'000, 'x');
    QTest::newRow("one more is cut with an ellipsis line")
        << QString(10'001, 'x') << QString(10'000, 'x') + ellipsisLine;
    // The family starts at unit 9,998 and runs past 10,000, so the cut moves back to 9,998 and no
    // half of the joined emoji remains.
    QTest::newRow("a character across the cut is left out whole")
        << QString(9'998, 'x') + family + "tail" << QString(9'998, 'x') + ellipsisLine;
    QTest::newRow("a surrogate pair across the cut is left out whole")
        << QString(9'999, 'x') + QStringLiteral(u"\U0001F44D") + "tail"
        << QString(9'999, 'x') + ellipsisLine;
    // The hand fills units 9,998 and 9,999 and would fit, but its skin tone follows at 10,000.
    // Both form one character, so both go.
    QTest::newRow("a skin tone after the cut stays with its hand")
        << QString(9'998, 'x') + QStringLiteral(u"\U0001F44D\U0001F3FD") + "tail"
        << QString(9'998, 'x') + ellipsisLine;
    QTest::newRow("five megabytes")
        << repeated("abcdefghij", 500'000) << repeated("abcdefghij", 1'000) + ellipsisLine;
}

void TestPreviewPanelLayout::veryLongTextIsCutForTheCard()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(PreviewPanelLayout::shownText(text), shown);
}

void TestPreviewPanelLayout::panelAddsShadowMarginOnEverySide()
{
    // The margin is 24 on each side, so both dimensions grow by 48: 360 + 48 = 408 and 110 + 48 =
    // 158.
    QCOMPARE(PreviewPanelLayout::panelSize(QSize(360, 110)), QSize(408, 158));
    QCOMPARE(PreviewPanelLayout::panelSize(QSize(500, 300)), QSize(548, 348));
}

void TestPreviewPanelLayout::panelPosition_data()
{
    QTest::addColumn<QRect>("popover");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<std::optional<QRect>>("row");
    QTest::addColumn<QRect>("visible");
    QTest::addColumn<QPoint>("position");

    // A 1600 x 1000 screen with a 30 high panel at the top.
    const QRect screen(0, 30, 1600, 970);
    const QRect popover(1200, 34, 390, 540);
    const QSize panel(408, 158);

    // A gap of 8 separates panel and popover: 1200 - 408 - 8 = 784. The row's centre is 200 + 25 =
    // 225, and half the panel's height above it gives 225 - 79 = 146.
    QTest::newRow("left of the popover, centred on the row")
        << popover << panel << std::optional(QRect(1212, 200, 366, 50)) << screen
        << QPoint(784, 146);
    QTest::newRow("centred on the popover without a row frame")
        << popover << panel << std::optional<QRect>() << screen << QPoint(784, 225);
    // The left side is taken while 424 - 408 - 8 = 8 keeps the margin of 8. At 423 it would be 7,
    // so the next row expects 423 + 390 + 8 = 821 on the right.
    QTest::newRow("left edge exactly 8 inside the frame stays left")
        << QRect(424, 34, 390, 540) << panel << std::optional<QRect>() << screen << QPoint(8, 225);
    QTest::newRow("one pixel less goes to the right of the popover")
        << QRect(423, 34, 390, 540) << panel << std::optional<QRect>() << screen
        << QPoint(821, 225);
    QTest::newRow("the left edge is measured from the frame of a second screen")
        << QRect(1700, 34, 390, 540) << panel << std::optional<QRect>()
        << QRect(1600, 0, 1280, 1024) << QPoint(2098, 225);
    // The lower bound is 1000 - 8 - 158 = 834, counted from top plus height. QRect::bottom()
    // returns one less, 999, so using it here would shift the result by a pixel.
    QTest::newRow("near the bottom the panel stays 8 above the frame's bottom")
        << popover << panel << std::optional(QRect(1212, 950, 366, 50)) << screen
        << QPoint(784, 834);
    QTest::newRow("near the top the panel stays 8 below the frame's top")
        << popover << panel << std::optional(QRect(1212, 30, 366, 50)) << screen << QPoint(784, 38);
    // Both vertical limits cannot hold: the bottom one asks for 100 - 8 - 348 = -256 and the top
    // one for 8. The top must be applied last to win.
    QTest::newRow("taller than the frame: the top edge wins")
        << QRect(500, 0, 390, 100) << QSize(548, 348) << std::optional<QRect>()
        << QRect(0, 0, 1600, 100) << QPoint(898, 8);
    QTest::newRow("without any screen the empty frame at the origin is used")
        << QRect(100, 100, 390, 540) << panel << std::optional<QRect>() << QRect()
        << QPoint(498, 8);
}

void TestPreviewPanelLayout::panelPosition()
{
    QFETCH(QRect, popover);
    QFETCH(QSize, panel);
    QFETCH(std::optional<QRect>, row);
    QFETCH(QRect, visible);
    QFETCH(QPoint, position);
    QCOMPARE(PreviewPanelLayout::panelPosition(popover, panel, row, visible), position);
}

void TestPreviewPanelLayout::popoverPosition_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");

    const QRect belowTopPanel(0, 30, 1600, 970);
    // Centring gives 1560 + 12 - 195 = 1377, which is pulled back to 1600 - 390 = 1210. The
    // vertical gap is 4: 3 + 24 + 4 = 31.
    QTest::newRow("tray icon at the top right: under it, kept on screen")
        << QRect(1560, 3, 24, 24) << belowTopPanel << QPoint(1210, 31);
    QTest::newRow("tray icon at the top left")
        << QRect(10, 3, 24, 24) << belowTopPanel << QPoint(0, 31);
    QTest::newRow("tray icon in the middle of a top panel: centred under it")
        << QRect(788, 3, 24, 24) << belowTopPanel << QPoint(605, 31);
    // Below the icon there is no room, and above it 976 - 4 - 540 = 432 would still end at 972, so
    // the position is pulled up to 970 - 540 = 430.
    QTest::newRow("tray icon in a bottom panel: above it, inside the available area")
        << QRect(800, 976, 24, 24) << QRect(0, 0, 1600, 970) << QPoint(617, 430);
    // A pointer is passed as a 1 x 1 anchor. Its centre at 500.5 gives 305.5, which is expected to
    // round up to 306.
    QTest::newRow("at the pointer: under it")
        << QRect(500, 400, 1, 1) << QRect(0, 0, 1600, 1000) << QPoint(306, 405);
    QTest::newRow("at the pointer near the bottom: above it")
        << QRect(500, 900, 1, 1) << QRect(0, 0, 1600, 1000) << QPoint(306, 356);
    QTest::newRow("a screen smaller than the popover: the top-left corner shows")
        << QRect(100, 100, 1, 1) << QRect(0, 0, 300, 400) << QPoint(0, 0);
}

void TestPreviewPanelLayout::popoverPosition()
{
    QFETCH(QRect, anchor);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    // The size is fixed here, not a column, so the expected positions in the table hold only for a
    // popover of 390 x 540.
    QCOMPARE(PopoverPlacement::position(anchor, QSize(390, 540), available), position);
}

QTEST_APPLESS_MAIN(TestPreviewPanelLayout)
#include "tst_PreviewPanelLayout.moc"
