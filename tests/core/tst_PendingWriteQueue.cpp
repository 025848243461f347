#include "core/PendingWriteQueue.h"
#include "core/StorageError.h"

#include <QTest>

class TestPendingWriteQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void flushStopsAtTheFirstRefusalAndKeepsTheOrder();
};

namespace {

ClipboardItem itemOfBytes(qsizetype bytes, double createdAt = 0)
{
    return ClipboardItem::create(QString(bytes / qsizetype(sizeof(QChar)), u'x'), createdAt);
}

} // namespace

void TestPendingWriteQueue::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<QList<qsizetype>>("sizes");
    QTest::addColumn<qsizetype>("kept");

    QTest::newRow("a thousand small items")
        << QList<qsizetype>(PendingWriteQueue::maximumItems + 1, 2)
        << PendingWriteQueue::maximumItems;
    QTest::newRow("64 MB in all") << QList<qsizetype>{40 << 20, 24 << 20, 2} << qsizetype(2);
    QTest::newRow("one item over the bound") << QList<qsizetype>{(64 << 20) + 2, 2} << qsizetype(1);
}

void TestPendingWriteQueue::refusesWhatDoesNotFit()
{
    QFETCH(QList<qsizetype>, sizes);
    QFETCH(qsizetype, kept);

    PendingWriteQueue queue;
    qsizetype accepted = 0;
    for (const qsizetype size : sizes)
        accepted += queue.enqueue(itemOfBytes(size)) ? 1 : 0;

    QCOMPARE(accepted, kept);
    QCOMPARE(queue.size(), kept);
    QVERIFY(queue.bytes() <= PendingWriteQueue::maximumBytes);
}

void TestPendingWriteQueue::flushStopsAtTheFirstRefusalAndKeepsTheOrder()
{
    PendingWriteQueue queue;
    for (int i = 1; i <= 4; ++i)
        QVERIFY(queue.enqueue(itemOfBytes(8, i)));

    QList<double> written;
    const std::optional<QString> refusal = queue.flush([&](const ClipboardItem& item) {
        if (item.createdAt == 3)
            throw StorageError("database is locked");
        written.append(item.createdAt);
    });
    QCOMPARE(refusal, std::optional<QString>(QStringLiteral("database is locked")));
    QCOMPARE(written, QList<double>({1, 2}));
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.bytes(), 16);

    QVERIFY(!queue.flush([&](const ClipboardItem& item) { written.append(item.createdAt); }));
    QCOMPARE(written, QList<double>({1, 2, 3, 4}));
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.bytes(), 0);
}

QTEST_GUILESS_MAIN(TestPendingWriteQueue)
#include "tst_PendingWriteQueue.moc"
