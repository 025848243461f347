// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItem.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/ItemListModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace {

// Scrolls, resizes and edits a list of 2980 rows whose text heights vary, then checks that the
// rows on screen have the heights their text really needs. init() builds a new model and view
// before each data row and cleanup() drops them, so no move starts from heights another one
// settled. The test function makes one move from its data table, then calls
// verifyRowsOnScreenSettled(), which compares the view's geometry with rows laid out afresh by
// realHeight(). Where the table names an expected current row, or says the list is at its end,
// further checks follow on the same state.
constexpr int itemCount = 2980;

HistoryRowStyle rowStyle()
{
    HistoryRowStyle style;
    style.accentColor = QColor(10, 132, 255);
    style.accentForegroundColor = Qt::white;
    style.textColor = Qt::black;
    return style;
}

// Texts whose line counts vary from row to row, so that many estimates miss:
// letters with a combining accent take two characters and one column (an
// estimate too tall), and three words each longer than half a line wrap to
// three lines where their characters fill two (an estimate too short).
QList<ClipboardItem> bigDay()
{
    const QString accented = QStringLiteral("e\u0301");
    const QString threeWords = QStringLiteral("%1 %1 %1");
    QList<ClipboardItem> items;
    items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        QString text;
        switch (i % 4) {
        // The length follows i, so the wrapped height differs between rows of this kind too: i =
        // 116 gives 117 letters in 234 characters.
        case 0:
            text = accented.repeated(1 + i % 120);
            break;
        case 1:
            text = QStringLiteral("first line\nsecond line");
            break;
        case 2:
            // arg() replaces all three %1 markers at once. Here i % 40 runs from 2 to 38, so the
            // words are 12 to 48 letters long.
            text = threeWords.arg(QString(10 + i % 40, u'w'));
            break;
        default:
            text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
            break;
        }
        // The time falls by one from item to item, so the list is already ordered newest first and
        // no two items tie.
        ClipboardItem item = ClipboardItem::create(text, 1'709'733'600.0 - i);
        // Seven shares no factor with the four text shapes, so within 28 rows each shape occurs
        // both masked and unmasked.
        item.isSensitive = i % 7 == 0;
        items.append(item);
    }
    return items;
}

enum class Move
{
    endKey,
    scrollBarToEnd,
    scrollBarToMiddle,
    downFromTheTop,
    upFromTheEnd,
    homeAfterEnd,
    pageDownFromTheMiddle,
    maskARowOnScreen,
    madeTaller,
};

} // namespace

class TestHistoryItemList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowsOnScreenTakeTheirRealHeights_data();
    void rowsOnScreenTakeTheirRealHeights();

private:
    int realHeight(int row) const;
    void press(Qt::Key key, int times = 1);
    // A check that fails inside a helper returns from the helper alone; the test function goes on
    // after the call.
    void verifyRowsOnScreenSettled() const;
    void verifyCurrentRowShowsWhole() const;

    // Declared before the view, which is built over a reference to it, so that the model is also
    // destroyed after it.
    std::unique_ptr<ItemListModel> m_model;
    std::unique_ptr<HistoryItemListView> m_list;
};

void TestHistoryItemList::init()
{
    m_model = std::make_unique<ItemListModel>();
    m_model->setItems(bigDay());
    m_list = std::make_unique<HistoryItemListView>(*m_model);
    m_list->setRowStyle(rowStyle());
    m_list->resize(600, 500);
    m_list->show();
    // The checks read the viewport's geometry, which is dependable once the window is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void TestHistoryItemList::cleanup()
{
    // The view goes first because it still refers to the model.
    m_list.reset();
    m_model.reset();
}

int TestHistoryItemList::realHeight(int row) const
{
    // Lays the row out independently of the view's own bookkeeping. The width is the viewport's,
    // not the list's, because a scroll bar can take part of the list's width and so change where
    // the text wraps.
    return ClipboardHistoryRow(m_model->itemAt(row), m_list->rowStyle(), {},
                               m_list->viewport()->width())
        .height();
}

void TestHistoryItemList::press(Qt::Key key, int times)
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(m_list.get(), key);
    }
    // Lets work posted by the key presses finish before the caller compares anything.
    QApplication::processEvents();
}

// Every row on screen is as tall as its laid-out text, and the rows follow
// one another without a gap or an overlap.
void TestHistoryItemList::verifyRowsOnScreenSettled() const
{
    const QRect area = m_list->viewport()->rect();
    // The first row may be partly scrolled off, with a negative top; its full height is still
    // compared.
    const QModelIndex top = m_list->indexAt(area.topLeft());
    QVERIFY(top.isValid());
    int shown = 0;
    for (int row = top.row(); row < m_model->rowCount(); ++row) {
        const QRect rect = m_list->visualRect(m_model->index(row));
        // Rows wholly below the viewport are left out, as their heights may still be estimates.
        if (rect.top() > area.bottom()) {
            break;
        }
        QCOMPARE(rect.height(), realHeight(row));
        if (row + 1 < m_model->rowCount()) {
            // QRect::bottom() is the last pixel inside: a row at 0 that is 40 tall ends at 39, and
            // the next must start at 40.
            QCOMPARE(m_list->visualRect(m_model->index(row + 1)).top(), rect.bottom() + 1);
        }
        ++shown;
    }
    // Without this, a view that showed nothing below its first row would pass with hardly a
    // comparison made.
    QVERIFY(shown > 1);
}

void TestHistoryItemList::verifyCurrentRowShowsWhole() const
{
    const QModelIndex current = m_list->currentIndex();
    QVERIFY(current.isValid());
    const QRect rect = m_list->visualRect(current);
    QVERIFY2(m_list->viewport()->rect().contains(rect),
             qPrintable(QStringLiteral("row %1 at %2..%3 in a viewport %4 tall")
                            .arg(current.row())
                            .arg(rect.top())
                            .arg(rect.bottom())
                            .arg(m_list->viewport()->height())));
}

void TestHistoryItemList::rowsOnScreenTakeTheirRealHeights_data()
{
    QTest::addColumn<Move>("move");
    // A value of -1 means the move sets no particular current row, and that check is skipped.
    QTest::addColumn<int>("expectedCurrentRow");
    QTest::addColumn<bool>("isAtEnd");

    QTest::newRow("End key") << Move::endKey << itemCount - 1 << true;
    QTest::newRow("scroll bar dragged to its end") << Move::scrollBarToEnd << -1 << true;
    QTest::newRow("scroll bar dragged to the middle") << Move::scrollBarToMiddle << -1 << false;
    QTest::newRow("Down from the top") << Move::downFromTheTop << 40 << false;
    // End lands on row 2979, and 40 steps up from there lead to 2939, which is 2980 - 41.
    QTest::newRow("Up from the end") << Move::upFromTheEnd << itemCount - 41 << false;
    QTest::newRow("Home after End") << Move::homeAfterEnd << 0 << false;
    QTest::newRow("Page Down from the middle") << Move::pageDownFromTheMiddle << -1 << false;
    QTest::newRow("a row on screen masked") << Move::maskARowOnScreen << -1 << false;
    QTest::newRow("list made taller") << Move::madeTaller << -1 << false;
}

void TestHistoryItemList::rowsOnScreenTakeTheirRealHeights()
{
    QFETCH(Move, move);
    QFETCH(int, expectedCurrentRow);
    QFETCH(bool, isAtEnd);

    QScrollBar* bar = m_list->verticalScrollBar();
    switch (move) {
    case Move::endKey:
        press(Qt::Key_End);
        break;
    case Move::scrollBarToEnd:
        // No events are processed between this and the checks, so the rows must be settled as soon
        // as the view is asked for them. The maximum may shift as heights are corrected, which is
        // why it is read again at the end.
        bar->setValue(bar->maximum());
        break;
    case Move::scrollBarToMiddle:
        bar->setValue(bar->maximum() / 2);
        break;
    case Move::downFromTheTop:
        press(Qt::Key_Down, 40);
        break;
    case Move::upFromTheEnd:
        press(Qt::Key_End);
        press(Qt::Key_Up, 40);
        break;
    case Move::homeAfterEnd:
        press(Qt::Key_End);
        press(Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        break;
    case Move::pageDownFromTheMiddle:
        m_list->setCurrentIndex(m_model->index(itemCount / 2));
        press(Qt::Key_PageDown, 3);
        // The exact row depends on how many rows fit a page, so the test asks just for progress
        // past row 1490.
        QVERIFY(m_list->currentIndex().row() > itemCount / 2);
        verifyCurrentRowShowsWhole();
        break;
    case Move::maskARowOnScreen: {
        bar->setValue(bar->maximum() / 3);
        QList<ClipboardItem> items = m_model->items();
        const int row = m_list->indexAt(m_list->viewport()->rect().center()).row();
        // indexAt() gives row -1 where there is no item, which must not be used as an index below.
        QVERIFY(row >= 0);
        items[row].isSensitive = !items[row].isSensitive;
        m_model->setItems(items);
        QApplication::processEvents();
        break;
    }
    case Move::madeTaller:
        bar->setValue(bar->maximum() / 4);
        // Growing from 500 to 1000 brings in rows that no scrolling has reached.
        m_list->resize(m_list->width(), m_list->height() * 2);
        QApplication::processEvents();
        break;
    }

    verifyRowsOnScreenSettled();
    if (expectedCurrentRow >= 0) {
        QCOMPARE(m_list->currentIndex().row(), expectedCurrentRow);
        verifyCurrentRowShowsWhole();
    }
    if (isAtEnd) {
        QCOMPARE(bar->value(), bar->maximum());
        const QRect last = m_list->visualRect(m_model->index(itemCount - 1));
        // A gap under the last row, or a row cut off at the bottom, would mean the scroll range
        // was worked out from wrong heights.
        QCOMPARE(last.bottom(), m_list->viewport()->rect().bottom());
    }
}

QTEST_MAIN(TestHistoryItemList)
#include "tst_historyitemlist.moc"
