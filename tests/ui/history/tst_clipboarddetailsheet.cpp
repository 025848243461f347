// SPDX-License-Identifier: GPL-3.0-or-later
#include "../common/ImageItems.h"
#include "core/ClipboardFormatting.h"
#include "core/ClipboardItem.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/DetailImageView.h"
#include "ui/history/PillButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {

using Ranges = QList<QPair<int, int>>;

// The creation time is fixed, so that tests can format the same number and compare it with the
// sheet's time label.
ClipboardItem item(const QString& content, bool isSensitive = false)
{
    ClipboardItem result = ClipboardItem::create(content, 1709733600.0);
    result.isSensitive = isSensitive;
    return result;
}

// A sheet with a copy action that counts its calls, and a picture loader that
// records which pictures it was asked for and answers with `storedImage`.
struct Sheet
{
    // Both callbacks capture `this`, so a Sheet has to stay where it was constructed; a copy's
    // callbacks would still write to the original.
    explicit Sheet(const ClipboardItem& shown, const QString& query = {},
                   std::optional<ClipboardImage> stored = std::nullopt)
        : storedImage(std::move(stored)),
          sheet(
              shown, query, QColor(10, 132, 255), Qt::white, [this] { ++copies; },
              [this](const QUuid& id) {
                  loadedIds.append(id);
                  return storedImage;
              })
    {
        sheet.show();
    }

    // The three members used by the callbacks stand before `sheet`. They are thus ready if its
    // constructor already loads the picture, and they outlive it on destruction.
    int copies = 0;
    QList<QUuid> loadedIds;
    std::optional<ClipboardImage> storedImage;
    ClipboardDetailSheet sheet;
};

// The picture of `item` with its bytes, as the store reads it.
ClipboardImage wholePicture(const ClipboardItem& item)
{
    ClipboardImage whole = item.image;
    // Red sets the whole picture apart from the thumbnail, so one pixel tells which of the two is
    // on view.
    whole.data = ImageItems::png(QSize(item.image.width, item.image.height), Qt::red);
    return whole;
}

} // namespace

// Drives a shown ClipboardDetailSheet through its buttons and reads back its text, highlights and
// picture. The Sheet helper stands in for the surroundings: it counts copies and answers requests
// for stored pictures, so tests can also tell when the sheet asks for one.
class TestClipboardDetailSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainItemShowsItsWholeTextHighlighted_data();
    void plainItemShowsItsWholeTextHighlighted();
    void sensitiveItemIsRevealedOnlyOnRequest();
    void copyWorksWhetherOrNotTheTextIsRevealed();
    void veryLongLinesAreShownAndCopiedExactly_data();
    void veryLongLinesAreShownAndCopiedExactly();
    void pictureShowsItsThumbnailUntilTheWholeIsDecoded_data();
    void pictureShowsItsThumbnailUntilTheWholeIsDecoded();
    void sensitivePictureIsReadOnlyWhileRevealed();
};

void TestClipboardDetailSheet::plainItemShowsItsWholeTextHighlighted_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Ranges>("ranges");

    QTest::newRow("no query") << "one two"
                              << "" << Ranges{};
    // The query is in capitals to show that matching ignores case.
    QTest::newRow("every match") << "one two one"
                                 << "ONE" << Ranges{{0, 3}, {8, 3}};
    // Ranges count positions in the shown document, where CR LF is a single break. The second
    // match therefore starts at 8, although it is at index 9 of the content.
    QTest::newRow("after CR LF lines") << "one\r\ntwo one"
                                       << "one" << Ranges{{0, 3}, {8, 3}};
    // A match over a line break is marked on both lines.
    QTest::newRow("across a line break") << "ab\ncd"
                                         << "b\nc" << Ranges{{1, 1}, {3, 1}};
    // 5000 lines of two characters each, break included, put the needle at 10000.
    QTest::newRow("deep in a long text")
        << QStringLiteral("x\n").repeated(5000) + QStringLiteral("needle") << "needle"
        << Ranges{{10000, 6}};
}

void TestClipboardDetailSheet::plainItemShowsItsWholeTextHighlighted()
{
    QFETCH(QString, content);
    QFETCH(QString, query);
    QFETCH(Ranges, ranges);
    Sheet sheet(item(content), query);

    QCOMPARE(sheet.sheet.title(), QStringLiteral("Clipboard Item"));
    QCOMPARE(sheet.sheet.findChild<QLabel*>(QStringLiteral("sheetTime"))->text(),
             ClipboardFormatting::timestamp(1709733600.0));
    QVERIFY(sheet.sheet.revealButton() == nullptr);
    QVERIFY(!sheet.sheet.isHiddenNoticeShown());
    // The document hands back its line breaks as LF, whatever the item contained.
    QCOMPARE(sheet.sheet.textView()->toPlainText(), QString(content).replace("\r\n", "\n"));
    QVERIFY(sheet.sheet.textView()->isReadOnly());
    QVERIFY(sheet.sheet.textView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(sheet.sheet.textView()->font().pixelSize(), ClipboardDetailSheet::textPixelSize);

    Ranges shown;
    for (const QTextLayout::FormatRange& range : sheet.sheet.highlights()) {
        shown.append({range.start, range.length});
    }
    QCOMPARE(shown, ranges);
}

void TestClipboardDetailSheet::sensitiveItemIsRevealedOnlyOnRequest()
{
    Sheet sheet(item(QStringLiteral("secret token"), true), QStringLiteral("token"));
    PillButton* reveal = sheet.sheet.revealButton();

    QCOMPARE(sheet.sheet.title(), QStringLiteral("Sensitive Clipboard Item"));
    QVERIFY(sheet.sheet.isHiddenNoticeShown());
    // While hidden, the text is not in the view at all, so it cannot be selected or copied from
    // there.
    QVERIFY(sheet.sheet.textView()->toPlainText().isEmpty());
    QCOMPARE(reveal->text(), QStringLiteral("Reveal Content"));
    QCOMPARE(reveal->symbol(), QStringLiteral("eye"));

    QTest::mouseClick(reveal, Qt::LeftButton);
    QVERIFY(sheet.sheet.isSensitiveContentRevealed());
    QCOMPARE(sheet.sheet.textView()->toPlainText(), QStringLiteral("secret token"));
    // The query does occur in the revealed text, yet a sensitive item gets no highlights.
    QVERIFY(sheet.sheet.highlights().isEmpty());
    QCOMPARE(reveal->text(), QStringLiteral("Hide Content"));
    QCOMPARE(reveal->symbol(), QStringLiteral("eye.slash"));

    QTest::mouseClick(reveal, Qt::LeftButton);
    QVERIFY(sheet.sheet.isHiddenNoticeShown());
    QVERIFY(sheet.sheet.textView()->toPlainText().isEmpty());
    QCOMPARE(reveal->text(), QStringLiteral("Reveal Content"));
}

void TestClipboardDetailSheet::copyWorksWhetherOrNotTheTextIsRevealed()
{
    Sheet sheet(item(QStringLiteral("secret"), true));

    QTest::mouseClick(sheet.sheet.copyButton(), Qt::LeftButton);
    // The copy action runs while the text is still hidden, without revealing it first.
    QCOMPARE(sheet.copies, 1);
    QTest::mouseClick(sheet.sheet.revealButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.sheet.copyButton(), Qt::LeftButton);
    QCOMPARE(sheet.copies, 2);
    QVERIFY(sheet.sheet.isVisible());
}

void TestClipboardDetailSheet::veryLongLinesAreShownAndCopiedExactly_data()
{
    QTest::addColumn<QString>("content");

    const QString needle = QStringLiteral("needle");
    QTest::newRow("5 MB on one line, no spaces") << QString(5 * 1024 * 1024, u'x') + needle;
    QTest::newRow("words on one line")
        << QStringLiteral("lorem ipsum dolor ").repeated(20000) + needle;
    // Each emoji is two UTF-16 units, so a cut made purely by count could fall inside one and
    // spoil the copied text.
    QTest::newRow("emoji on one line") << QStringLiteral("😀").repeated(30000) + needle;
    // Covers CR LF, a lone CR, the paragraph separator and LF, plus a break at the very end. Each
    // has to come back from a copy as it was, not as LF.
    QTest::newRow("long lines between line breaks of every kind")
        << QString(5000, u'a') + QStringLiteral("\r\n") + QString(5000, u'b') + u'\r' +
               QString(5000, u'c') + QChar(QChar::ParagraphSeparator) + QString(5000, u'd') +
               u'\n' + needle + QStringLiteral("\r\n");
}

// A very long line is cut into several text blocks for display. The test checks that these cuts
// stay a matter of display: they must not split the highlight of a match, nor turn up as line
// breaks on the clipboard.
void TestClipboardDetailSheet::veryLongLinesAreShownAndCopiedExactly()
{
    QFETCH(QString, content);
    Sheet sheet(item(content), QStringLiteral("needle"));
    QPlainTextEdit* view = sheet.sheet.textView();
    QTextDocument* document = view->document();

    // Cut into blocks short enough to lay out quickly.
    QVERIFY(document->blockCount() > 2);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block's length includes its separator, so this allows 2048 characters of text.
        QVERIFY(block.length() <= 2049);
    }

    // The only highlight is the needle, whole.
    const QList<QTextLayout::FormatRange> highlights = sheet.sheet.highlights();
    QCOMPARE(highlights.size(), 1);
    QTextCursor match(document);
    match.setPosition(highlights.constFirst().start);
    match.setPosition(highlights.constFirst().start + highlights.constFirst().length,
                      QTextCursor::KeepAnchor);
    QCOMPARE(match.selectedText(), QStringLiteral("needle"));

    // A copied selection is the item's text, the cuts left out and its own
    // line breaks kept.
    view->selectAll();
    view->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), content);
    // characterCount() includes the separator after the last block, so one less is the last
    // position a cursor can take.
    const int end = document->characterCount() - 1;
    // The selections take nearly everything, a middle part, the few characters around position
    // 2048 where a first cut may fall, and 2055 characters, which is more than one block can hold
    // and so must span a block boundary.
    for (const auto& [from, to] : {std::pair{1, end - 1}, std::pair{end / 3, end / 2},
                                   std::pair{2047, 2050}, std::pair{4095, 6150}}) {
        QTextCursor selection(document);
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
        view->copy();
        const QString copied = QGuiApplication::clipboard()->text();
        // A cut copied as a line break would make a text that does not occur in the content.
        QVERIFY2(content.contains(copied), qPrintable(QString::number(from)));
        QString shown = selection.selectedText();
        // selectedText() marks cuts and real breaks alike with the paragraph separator. All breaks
        // are therefore removed on both sides, leaving just the characters to compare.
        shown.remove(QChar(QChar::ParagraphSeparator));
        QString expected = copied;
        expected.remove(u'\r').remove(u'\n').remove(QChar(QChar::ParagraphSeparator));
        QCOMPARE(expected, shown);
    }
}

void TestClipboardDetailSheet::pictureShowsItsThumbnailUntilTheWholeIsDecoded_data()
{
    QTest::addColumn<bool>("isReadable");
    QTest::addColumn<QSize>("finalSize");

    QTest::newRow("read") << true << QSize(1200, 900);
    QTest::newRow("not readable: the thumbnail stays") << false << QSize(160, 120);
}

void TestClipboardDetailSheet::pictureShowsItsThumbnailUntilTheWholeIsDecoded()
{
    QFETCH(bool, isReadable);
    QFETCH(QSize, finalSize);
    const ClipboardItem picture = ImageItems::item(QSize(1200, 900));
    // Without a stored picture the loader answers with nothing, which is how the unreadable row is
    // made.
    Sheet sheet(picture, {}, isReadable ? std::optional(wholePicture(picture)) : std::nullopt);
    DetailImageView* view = sheet.sheet.imageView();

    QCOMPARE(sheet.loadedIds, QList<QUuid>{picture.id});
    QVERIFY(view->isVisible());
    QCOMPARE(view->image().size(), QSize(160, 120));
    // Has to be checked before the event loop runs again, since the wait below lets the decoding
    // finish.
    QCOMPARE(view->isDecoding(), isReadable);
    QTRY_VERIFY(!view->isDecoding());
    QCOMPARE(view->image().size(), finalSize);
    // Compares two truths: the pixel is red when the whole picture was read, and must not be red
    // when the thumbnail stayed.
    QCOMPARE(view->image().pixelColor(0, 0) == Qt::red, isReadable);

    // Either way the picture fills the area at the whole picture's proportions
    // (it is larger than the sheet) and is centred in it.
    const QRectF shown = view->pictureRect();
    QVERIFY(QRectF(view->rect()).contains(shown));
    QVERIFY(shown.width() >= view->width() - 40 || shown.height() >= view->height() - 40);
    QVERIFY(qAbs(shown.width() / shown.height() - 4.0 / 3.0) < 0.01);
    QVERIFY(qAbs(shown.center().x() - view->width() / 2.0) < 1.0);
    // For a picture that is not sensitive the label puts the item's content before the time.
    QCOMPARE(sheet.sheet.findChild<QLabel*>("sheetTime")->text(),
             picture.content + " \u00b7 " + ClipboardFormatting::timestamp(picture.createdAt));
}

void TestClipboardDetailSheet::sensitivePictureIsReadOnlyWhileRevealed()
{
    const ClipboardItem picture = ImageItems::item(QSize(64, 48), 1709733600.0, true);
    Sheet sheet(picture, {}, wholePicture(picture));
    DetailImageView* view = sheet.sheet.imageView();
    QVERIFY(sheet.sheet.isHiddenNoticeShown());
    // Hidden means not even requested: the loader has not been called, and the view has no
    // thumbnail either.
    QVERIFY(sheet.loadedIds.isEmpty());
    QVERIFY(view->image().isNull());
    // The label shows the time alone here, without the content that other pictures have before it.
    QCOMPARE(sheet.sheet.findChild<QLabel*>("sheetTime")->text(),
             ClipboardFormatting::timestamp(picture.createdAt));

    QTest::mouseClick(sheet.sheet.revealButton(), Qt::LeftButton);
    QVERIFY(view->isVisible());
    QTRY_COMPARE(view->image().pixelColor(0, 0), QColor(Qt::red));
    // Smaller than the area: shown pixel for pixel, never enlarged.
    QCOMPARE(view->pictureRect().size(), QSizeF(64, 48));

    QTest::mouseClick(sheet.sheet.revealButton(), Qt::LeftButton);
    QVERIFY(sheet.sheet.isHiddenNoticeShown());
    // Hiding takes the picture out of the view instead of only covering it, and the single load
    // counted below shows that hiding asks for nothing new.
    QVERIFY(view->image().isNull());
    QCOMPARE(sheet.loadedIds.size(), 1);
}

QTEST_MAIN(TestClipboardDetailSheet)
#include "tst_clipboarddetailsheet.moc"
