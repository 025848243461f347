// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PendingWriteQueue.h"
#include "core/StorageError.h"

#include <QTest>

// Checks the queue that holds copies waiting to be written: what it refuses by count and by bytes,
// how a flush stops at a failure, and how items are put back, dropped and taken out. Most items
// carry a number in createdAt, so a list of those numbers shows the order in which the queue hands
// them over. The byte total is checked along with the contents, because a total that drifted would
// make later refusals wrong.
class TestPendingWriteQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void flushStopsAtTheFirstRefusalAndKeepsTheOrder();
    void itemsPutBackGoFirstAndDroppedOnesLeaveTheCount();
};

namespace {

// Small enough for a few short texts to fill the queue exactly.
constexpr qint64 bound = 4000;

// An x takes one byte in UTF-8, so the number of characters is also the number of bytes.
ClipboardItem itemOfBytes(qsizetype bytes, double createdAt = 0)
{
    return ClipboardItem::create(QString(bytes, u'x'), createdAt);
}

} // namespace

void TestPendingWriteQueue::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qsizetype>("kept");

    // The limit on the number of items has to be reached first, so these two-byte texts must
    // together stay within the byte bound.
    QTest::newRow("a thousand small items")
        << QStringList(PendingWriteQueue::maximumItems + 1, QStringLiteral("ab"))
        << PendingWriteQueue::maximumItems;
    // 2400 + 1600 is exactly 4000 and still fits; the one byte after it does not.
    QTest::newRow("the bound in all")
        << QStringList{QString(2400, u'x'), QString(1600, u'x'), QStringLiteral("x")}
        << qsizetype(2);
    // Nothing else waits: refusing it would lose it for no other copy's sake.
    QTest::newRow("one item over the bound while nothing waits")
        << QStringList{QString(bound + 1, u'x'), QStringLiteral("x")} << qsizetype(1);
    // 2,000 characters of two UTF-8 bytes each fill the bound.
    QTest::newRow("bytes as UTF-8 counts them")
        << QStringList{QString(2000, u'\u00e9'), QStringLiteral("x")} << qsizetype(1);
    QTest::newRow("ASCII takes a byte a character")
        << QStringList{QString(3999, u'x'), QStringLiteral("x")} << qsizetype(2);
    // "picture:N" is a picture of N bytes and a thumbnail of 10 under a
    // one-letter caption.
    QTest::newRow("a picture counts its bytes and its thumbnail")
        << QStringList{QStringLiteral("picture:3988"), QStringLiteral("x"), QStringLiteral("x")}
        << qsizetype(2);
}

void TestPendingWriteQueue::refusesWhatDoesNotFit()
{
    QFETCH(QStringList, texts);
    QFETCH(qsizetype, kept);

    PendingWriteQueue queue(bound);
    qsizetype accepted = 0;
    for (const QString& text : texts) {
        ClipboardItem item = ClipboardItem::create(text, 0);
        if (text.startsWith(QStringLiteral("picture:"))) {
            // The caption counts too: 1 + 3988 + 10 makes 3999, so the first "x" fills the bound
            // and the second is refused.
            item.content = QStringLiteral("c");
            item.image = ClipboardImage{
                QStringLiteral("image/png"), 1, 1, QByteArray(text.mid(8).toInt(), 'p'),
                QByteArray(10, 't'),         {}};
        }
        accepted += queue.enqueue(item) ? 1 : 0;
    }

    QCOMPARE(accepted, kept);
    QCOMPARE(queue.size(), kept);
    // Only an item that waits alone may exceed the bound, as the text of 4001 bytes does.
    QVERIFY(queue.size() == 1 || queue.bytes() <= bound);
}

void TestPendingWriteQueue::flushStopsAtTheFirstRefusalAndKeepsTheOrder()
{
    PendingWriteQueue queue;
    for (int i = 1; i <= 4; ++i)
        QVERIFY(queue.enqueue(itemOfBytes(8, i)));

    QList<double> written;
    // flush() hands over the items one by one and turns the StorageError thrown here into the
    // message it returns. Item 3, which was refused, stays in the queue with item 4 behind it, at
    // 8 bytes each.
    const std::optional<QString> refusal = queue.flush([&](const ClipboardItem& item) {
        if (item.createdAt == 3)
            throw StorageError("database is locked");
        written.append(item.createdAt);
    });
    QCOMPARE(refusal, std::optional<QString>(QStringLiteral("database is locked")));
    QCOMPARE(written, QList<double>({1, 2}));
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.bytes(), 16);

    // No message means that everything was written. The second flush goes on at item 3 and does
    // not repeat 1 and 2.
    QVERIFY(!queue.flush([&](const ClipboardItem& item) { written.append(item.createdAt); }));
    QCOMPARE(written, QList<double>({1, 2, 3, 4}));
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.bytes(), 0);
}

void TestPendingWriteQueue::itemsPutBackGoFirstAndDroppedOnesLeaveTheCount()
{
    PendingWriteQueue queue(bound);
    QVERIFY(queue.enqueue(itemOfBytes(8, 3)));
    QVERIFY(queue.enqueue(itemOfBytes(8, 4)));
    // A failed long write comes back in front of the copies made after it,
    // even when the queue is full by then.
    queue.putFirst({itemOfBytes(bound, 1), itemOfBytes(8, 2)});
    // The 4000 + 8 bytes put back join the 8 + 8 already waiting, which makes 4024. Unlike
    // enqueue(), putFirst() does not refuse them.
    QCOMPARE(queue.bytes(), bound + 24);

    // dropIf() returns how many items it removed, and their bytes leave the total: 4024 - 8 is
    // 4016.
    QCOMPARE(queue.dropIf([](const ClipboardItem& item) { return item.createdAt == 2; }), 1);
    QCOMPARE(queue.bytes(), bound + 16);
    QList<double> order;
    for (const ClipboardItem& item : queue.takeAll())
        order.append(item.createdAt);
    // The items put back lead in their own order, and dropping item 2 from the middle does not
    // disturb the others.
    QCOMPARE(order, QList<double>({1, 3, 4}));
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.bytes(), 0);
}

QTEST_GUILESS_MAIN(TestPendingWriteQueue)
#include "tst_PendingWriteQueue.moc"
