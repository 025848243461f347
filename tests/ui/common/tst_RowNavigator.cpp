// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/RowNavigator.h"

#include <QTest>

using Keys = QList<QKeyCombination>;

// Drives the navigator as a list would: reset gives the number of rows, then keys move the current
// row and handleKey says whether it took them.
class TestRowNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysMoveWithoutWrapping_data();
    void keysMoveWithoutWrapping();
    void withoutRowsNothingIsCurrent();
    void onlyExistingRowsBecomeCurrent();
};

// The keys of a row are pressed in turn. "expected" is the row after the last of them, while
// "handled" must hold for each one.
void TestRowNavigator::keysMoveWithoutWrapping_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("handled");

    const QKeyCombination down(Qt::Key_Down);
    const QKeyCombination up(Qt::Key_Up);
    const QKeyCombination pageDown(Qt::Key_PageDown);
    const QKeyCombination pageUp(Qt::Key_PageUp);
    const QKeyCombination first(Qt::ControlModifier, Qt::Key_Home);
    const QKeyCombination last(Qt::ControlModifier, Qt::Key_End);

    QTest::newRow("down") << 10 << 0 << Keys{down} << 1 << true;
    QTest::newRow("up") << 10 << 5 << Keys{up} << 4 << true;
    // A key at the edge moves nothing but still counts as handled, unlike the foreign keys at the
    // end of the table.
    QTest::newRow("up at the first row stays") << 10 << 0 << Keys{up} << 0 << true;
    QTest::newRow("down at the last row stays") << 10 << 9 << Keys{down} << 9 << true;
    QTest::newRow("page down by four") << 10 << 1 << Keys{pageDown} << 5 << true;
    // 7 + 4 would be 11, so it stops at 9, the last of ten rows. Likewise, 2 - 4 stops at 0 in the
    // next row.
    QTest::newRow("page down stops at the last") << 10 << 7 << Keys{pageDown} << 9 << true;
    QTest::newRow("page up stops at the first") << 10 << 2 << Keys{pageUp} << 0 << true;
    QTest::newRow("ctrl+end") << 10 << 3 << Keys{last} << 9 << true;
    QTest::newRow("ctrl+home") << 10 << 3 << Keys{first} << 0 << true;
    // The keypad modifier is ignored: down goes from 3 to 4, then a page of four to 8.
    QTest::newRow("keypad keys") << 10 << 3
                                 << Keys{QKeyCombination(Qt::KeypadModifier, Qt::Key_Down),
                                         QKeyCombination(Qt::KeypadModifier, Qt::Key_PageDown)}
                                 << 8 << true;
    QTest::newRow("one row") << 1 << 0 << Keys{down, pageDown, last} << 0 << true;
    // Only Ctrl makes Home a key for the list. A key that is not taken must also leave the row
    // where it was.
    QTest::newRow("plain home is not ours")
        << 10 << 3 << Keys{QKeyCombination(Qt::Key_Home)} << 3 << false;
    QTest::newRow("shift+down is not ours")
        << 10 << 3 << Keys{QKeyCombination(Qt::ShiftModifier, Qt::Key_Down)} << 3 << false;
    QTest::newRow("ctrl+down is not ours")
        << 10 << 3 << Keys{QKeyCombination(Qt::ControlModifier, Qt::Key_Down)} << 3 << false;
    QTest::newRow("a letter is not ours")
        << 10 << 3 << Keys{QKeyCombination(Qt::Key_J)} << 3 << false;
}

void TestRowNavigator::keysMoveWithoutWrapping()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(Keys, keys);
    QFETCH(int, expected);
    QFETCH(bool, handled);

    RowNavigator navigator;
    // The rows must exist before one is chosen, because setCurrentRow ignores a row outside the
    // list.
    navigator.reset(rowCount);
    navigator.setPageSize(4);
    navigator.setCurrentRow(start);
    for (const QKeyCombination key : keys) {
        QCOMPARE(navigator.handleKey(key), handled);
    }
    QCOMPARE(navigator.currentRow(), expected);
}

void TestRowNavigator::withoutRowsNothingIsCurrent()
{
    RowNavigator navigator;
    QCOMPARE(navigator.currentRow(), RowNavigator::noRow);
    navigator.reset(0);
    // Handled even though there is nowhere to go.
    QVERIFY(navigator.handleKey(QKeyCombination(Qt::Key_Down)));
    QCOMPARE(navigator.currentRow(), RowNavigator::noRow);
    navigator.reset(3);
    // Once there are rows, the first is current without a call to setCurrentRow.
    QCOMPARE(navigator.currentRow(), 0);
}

void TestRowNavigator::onlyExistingRowsBecomeCurrent()
{
    RowNavigator navigator;
    navigator.reset(3);
    navigator.setCurrentRow(2);
    // Rows run from 0 to 2, so 3 is just past the end. Both bad values must be ignored, not
    // clamped: clamping -1 would end at row 0.
    navigator.setCurrentRow(3);
    navigator.setCurrentRow(-1);
    QCOMPARE(navigator.currentRow(), 2);
    // A page is never less than a row.
    navigator.setPageSize(0);
    // With the page size of 0 taken as 1, this goes from row 2 to row 1.
    QVERIFY(navigator.handleKey(QKeyCombination(Qt::Key_PageUp)));
    QCOMPARE(navigator.currentRow(), 1);
}

// Only key codes and numbers are involved, so no application object is needed.
QTEST_APPLESS_MAIN(TestRowNavigator)
#include "tst_RowNavigator.moc"
